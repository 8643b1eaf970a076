// Nothing a finger aims at stands in the last 48 units over the screen's bottom
// edge, on phone shapes from 9:16 to 9:21 and a 3:4 tablet: the menu's buttons
// and links, the map's fixed buttons, a level's hint button with its price badge.
// (On a phone the safe area's inset comes on top of this.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/components.h"
#include "level/levels_file.h"
#include "scenes/level_scene.h"
#include "scenes/map_scene.h"
#include "scenes/menu_scene.h"
#include "support/test_world.h"

namespace {

constexpr float kEdge = 48;

float bottomOf(const eng::World& w, const eng::GameObject* o) {
    eng::Vec2 c[4];
    if (!w.worldQuad(o, c)) return 1e9f;
    return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
}

bool inScrollView(const eng::GameObject* o) {
    for (; o; o = o->parent())
        if (o->get<eng::ScrollView>()) return true;
    return false;
}

TEST(BottomEdge, TheBottomControlsStandAtLeast48UnitsOverTheEdge) {
    const struct {
        const char* name;
        int w, h;
    } shapes[] = {{"9:16", 1080, 1920}, {"9:21", 1080, 2520}, {"3:4", 1440, 1920}};
    for (const auto& s : shapes) {
        for (const char* scene : {"Main_Menu", "Map", "3"}) {
            SCOPED_TRACE(std::string(s.name) + " " + scene);
            test::TestWorld tw;
            tw.prefs.setInt("gamecount", 3);
            tw->addScene("Main_Menu", scenes::buildMenuScene);
            tw->addScene("Map", scenes::buildMapScene);
            level::LevelData d;
            d.equation = "3+2";
            d.lines = {1};
            d.time = 60;
            tw->addScene("3", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
            tw->setScreenSize(s.w, s.h);
            tw.loadScene(scene);
            tw.seconds(1);  // the level's controls have slid in
            eng::GameObject* canvas = tw.obj("Canvas");
            ASSERT_NE(canvas, nullptr);
            eng::Vec2 c[4];
            ASSERT_TRUE(tw->worldQuad(canvas, c));
            const float cw =
                std::max({c[0].x, c[1].x, c[2].x, c[3].x}) - std::min({c[0].x, c[1].x, c[2].x, c[3].x});
            const float ch =
                std::max({c[0].y, c[1].y, c[2].y, c[3].y}) - std::min({c[0].y, c[1].y, c[2].y, c[3].y});
            const float unit = std::min(cw / 1080, ch / 1920);
            const float edge = bottomOf(*tw, canvas);
            int checked = 0;
            for (eng::GameObject* o : tw->allObjects()) {
                const bool control = o->get<eng::Button>() || o->name == "price";
                if (!control || !o->activeInHierarchy() || inScrollView(o)) continue;
                ++checked;
                EXPECT_GE(bottomOf(*tw, o) - edge, kEdge * unit - 0.5f * unit) << o->name;
            }
            EXPECT_GT(checked, 2);
        }
    }
}

}  // namespace
