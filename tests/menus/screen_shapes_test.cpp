// The splash, the menu's coins window and the level's speech cloud at phone shapes
// from 9:16 to 9:21 and a 3:4 tablet: the horizon stays under the studio's name,
// the menu's balance stands just over its coins window, and the cloud's sentence
// is centred in the cloud's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menus/menu_fixture.h"
#include "scenes/coins_window.h"
#include "scenes/level_scene.h"
#include "tutorial/typewriter.h"

namespace test {
namespace {

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"9:16", 1080, 1920}, {"9:21", 1080, 2520}, {"3:4", 1440, 1920}};

struct Bounds {
    float left, right, bottom, top;
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (bottom + top) / 2; }
};

class ScreenShapes : public MenuTest {
protected:
    Bounds bounds(const std::string& path) {
        eng::GameObject* o = tw.obj(path);
        EXPECT_TRUE(o) << path;
        eng::Vec2 c[4];
        if (!o || !tw->worldQuad(o, c)) {
            ADD_FAILURE() << "no quad: " << path;
            return {};
        }
        Bounds b{c[0].x, c[0].x, c[0].y, c[0].y};
        for (const eng::Vec2& p : c) {
            b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
            b.bottom = std::min(b.bottom, p.y), b.top = std::max(b.top, p.y);
        }
        return b;
    }
};

TEST_F(ScreenShapes, TheSplashHorizonStaysUnderTheStudioName) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        tw->setScreenSize(s.w, s.h);
        tw.loadScene(scenes::kSplash);
        tw.seconds(1.5f);
        const Bounds sea = bounds("Canvas/background");
        const float unit = (sea.top - sea.bottom) / 2520;  // the art is 2520 tall
        const float horizon = sea.centreY() + 140 * unit;
        const Bounds name = bounds("Canvas/studio_logo/name");
        EXPECT_GT(name.bottom, horizon + 20 * unit);
        // The art covers the screen on every shape.
        EXPECT_GE(sea.top, eng::kViewHeight / 2);
        EXPECT_LE(sea.bottom, -eng::kViewHeight / 2);
        // The game's title stands on the sea.
        EXPECT_LT(bounds("Canvas/game_logo").top, horizon);
    }
}

// The menu's balance stands in its coins window where a level's window has its
// own: in the panel, between the title ribbon and the video row, on every shape.
TEST_F(ScreenShapes, TheMenuBalanceStandsInItsCoinsWindowAsALevelsDoes) {
    usedStore();
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        tw->setScreenSize(s.w, s.h);
        openMenu();
        menu()->displayshopmenu();
        tw.seconds(1);
        const Bounds win = bounds("Canvas/shopwindow");
        const float unit = (win.top - win.bottom) / scenes::coinsWindowHeight(true);
        const Bounds pill = bounds("Canvas/Coin_holder");
        const Bounds ribbon = bounds("Canvas/shopwindow/title");
        const Bounds row = bounds("Canvas/shopwindow/video");
        EXPECT_LT(pill.top, ribbon.bottom) << "under the title";
        EXPECT_GT(pill.bottom, row.top - 20 * unit) << "over the video row";
        EXPECT_GT(pill.left, win.left);
        EXPECT_LT(pill.right, win.right);
        EXPECT_NEAR(pill.centreX(), win.centreX() + scenes::kCoinsWindowBalanceAt.x * unit, 2 * unit);
        EXPECT_NEAR(pill.centreY(), win.centreY() + scenes::kCoinsWindowBalanceAt.y * unit, 2 * unit)
            << "where a level's window has its balance";
        menu()->destroyshopmenu();
        tw.seconds(1);
    }
}

TEST_F(ScreenShapes, TheSpeechCloudsSentenceIsCentredInItsBody) {
    level::LevelData d;
    d.equation = "3+2";
    d.lines = {1};
    d.time = 60;
    d.narration = true;
    tw->addScene("1", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
    tw.loadScene("1");
    const auto* narrator = tw.obj("Narration")->get<tutorial::Typewriter>();
    const Bounds cloud = bounds("Canvas/cloud");
    const float bodyCentre = cloud.bottom + (cloud.top - cloud.bottom) * (600.0f - 240.0f) / 600.0f;
    float shortest = 1e9f, tallest = 0;
    std::string seen;
    for (int step = 0; step < 60 * 70 && tw.active("Canvas/cloud"); step += 30) {
        tw.frames(30);
        if (narrator->DisplayText == seen || !tw.active("Canvas/cloud")) continue;
        seen = narrator->DisplayText;
        SCOPED_TRACE(seen);
        tw.frames(1);
        const Bounds label = bounds("Canvas/cloud/text");
        EXPECT_NEAR(label.centreY(), bodyCentre, (cloud.top - cloud.bottom) * 0.02f);
        EXPECT_LE(label.top, cloud.bottom + (cloud.top - cloud.bottom) * (580.0f / 600.0f));
        shortest = std::min(shortest, label.top - label.bottom);
        tallest = std::max(tallest, label.top - label.bottom);
    }
    // The shortest sentences take two lines, the longest three.
    EXPECT_LT(shortest, tallest * 0.7f) << "a short sentence's block is shorter, so it sits in the middle";
}

}  // namespace
}  // namespace test
