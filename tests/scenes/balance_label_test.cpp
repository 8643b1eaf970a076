// Every coin balance stands on one line on the paper of its pill, right of the
// coin, and has room there for a seven-digit balance at 40 units; a longer one is
// drawn smaller instead of running off the pill or onto a second line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/components.h"
#include "level/levels_file.h"
#include "scenes/level_scene.h"
#include "scenes/map_scene.h"
#include "scenes/menu_scene.h"
#include "support/test_world.h"

namespace {

// The pill's picture: its coin reaches 0.32 of the width, its paper ends at 0.96.
constexpr float kCoinEdge = 0.32f, kPaperEnd = 0.96f;
// Seven digits, a digit about 0.6 of the line height, at 40 units.
constexpr float kSevenDigitsAt40 = 7 * 0.6f * 40;

TEST(BalanceLabels, OneLineOnThePaperRightOfTheCoinWithRoomForSevenDigits) {
    level::LevelData d;
    d.equation = "2+3";
    d.lines = {1};
    d.time = 600;
    const struct {
        const char* scene;
        const char* label;
        std::function<void(eng::World&)> build;
    } cases[] = {
        {"3", "Canvas/Coin_holder/text", [d](eng::World& w) { scenes::buildLevelScene(w, d); }},
        {"3", "Canvas/shopwindow/balance/text", [d](eng::World& w) { scenes::buildLevelScene(w, d); }},
        {"Main_Menu", "Canvas/Coin_holder/text", scenes::buildMenuScene},
        {"Map", "Canvas/coins/text", scenes::buildMapScene},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.label);
        test::TestWorld tw;
        tw.prefs.setInt("totalcoins", 2147483647);
        tw->addScene(c.scene, c.build);
        tw.loadScene(c.scene);
        eng::GameObject* label = tw.obj(c.label);
        ASSERT_TRUE(label);
        auto* t = label->get<eng::Text>();
        auto* rt = label->get<eng::RectTransform>();
        auto* pill = label->parent()->get<eng::RectTransform>();
        ASSERT_TRUE(t && rt && pill);
        EXPECT_FALSE(t->wrap) << "one line";
        EXPECT_FLOAT_EQ(t->maxWidth, rt->size().x) << "drawn smaller to fit its rect";
        EXPECT_GE(t->maxWidth, kSevenDigitsAt40);
        const float pillW = pill->size().x;
        const float left = (label->localPosition.x - rt->size().x / 2) / pillW + pill->pivot.x;
        const float right = (label->localPosition.x + rt->size().x / 2) / pillW + pill->pivot.x;
        EXPECT_GE(left, kCoinEdge + 0.03f) << "clear of the coin";
        EXPECT_LE(right, kPaperEnd - 0.02f) << "inside the paper's rounded end";
        EXPECT_EQ(label->localScale.x, 1);
    }
}

}  // namespace
