// The effects in a real level scene: the controls wait out of view, slide to the
// aligned layout, and the level's twitches and end-window effects are in place.
#include <gtest/gtest.h>

#include "effects/animation.h"
#include "effects/boxing.h"
#include "effects/button_grow.h"
#include "effects/flare.h"
#include "effects/grow.h"
#include "effects/rotate_star.h"
#include "effects/shake_icon.h"
#include "effects/shakehead.h"
#include "engine/components.h"
#include "engine/log.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"

namespace {

using eng::Vec2;

// GoogleTest builds a fresh fixture for every test, so each one loads the level anew and counts
// its waits from that load.
class LevelEffects : public ::testing::Test {
protected:
    test::TestWorld tw;
    LevelEffects() {
        eng::setLogEcho(false);
        level::LevelData d;
        d.equation = "2x8-5";
        d.lines = {1, 1};
        d.time = 60;
        // The lambda keeps its own copy of d, because the local d is gone once the constructor
        // returns.
        tw->addScene("7", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene("7");
    }
    Vec2 pos(const char* path) { return tw.obj(path)->get<eng::RectTransform>()->anchoredPosition(); }
};

TEST_F(LevelEffects, ControlsWaitOutOfViewThenRestOnTheAlignedLayout) {
    // These four come in from above, so their sign test is on y; Tips comes in from the right and
    // is tested on x.
    const char* top[] = {"Canvas/Time_Holder", "Canvas/Coin_holder", "Canvas/challenge",
                         "Canvas/Pausebutton"};
    for (const char* p : top) EXPECT_GT(pos(p).y, 0) << p << " waits above the top edge";
    EXPECT_GT(pos("Canvas/Tips").x, 0) << "the hint button waits right of the right edge";
    // Long enough for all five slides and the gaps between them, so what follows reads resting
    // positions.
    tw.seconds(1.5f);
    const Vec2 pause = pos("Canvas/Pausebutton");
    EXPECT_LT(pause.y, 0);
    // The two buttons mirror each other: same height, x negated.
    EXPECT_EQ(pos("Canvas/challenge"), (Vec2{-pause.x, pause.y}));
    EXPECT_LT(pos("Canvas/Coin_holder").y, pause.y);
    EXPECT_LT(pos("Canvas/Time_Holder").y, 0);
    EXPECT_LT(pos("Canvas/Tips").x, 0);
    // A second slide-in would move them again: there is none.
    const Vec2 tips = pos("Canvas/Tips");
    tw.seconds(1);
    // Exact equality is meant: even a tiny further step during this second would fail.
    EXPECT_EQ(pos("Canvas/Tips"), tips);
}

TEST_F(LevelEffects, TheTwitchesAndEndWindowEffectsSitWhereTheyBelong) {
    EXPECT_NE(tw.obj("Canvas/Tips")->get<effects::shakehead>(), nullptr);
    EXPECT_NE(tw.obj("Canvas/challenge")->get<effects::boxing>(), nullptr);
    for (const char* s :
         {"Canvas/victorywindow/star1", "Canvas/victorywindow/star2", "Canvas/victorywindow/star3"})
        EXPECT_NE(tw.obj(s)->get<effects::rotate_star>(), nullptr) << s;
    EXPECT_NE(tw.obj("Canvas/victorywindow/glow/flare")->get<effects::flare>(), nullptr);
    EXPECT_NE(tw.obj("Canvas/victorywindow/next/icon")->get<effects::shake_icon>(), nullptr);
    EXPECT_NE(tw.obj("Canvas/failedwindow/ship")->get<effects::grow>(), nullptr);
    EXPECT_NE(tw.obj("Canvas/failedwindow/restart")->get<effects::button_grow>(), nullptr);
}

TEST_F(LevelEffects, TheHintButtonWigglesAtTwoSecondsWhileHintsRemain) {
    eng::GameObject* tips = tw.obj("Canvas/Tips");
    // The wiggle starts at 2 s and changes its tilt every 0.1 s, so 2.05 s falls inside the first
    // tilt, +7.
    tw.seconds(2.05f);
    EXPECT_EQ(tips->localRotation, 7.0f);
    // At 2.55 s the wiggle, over at about 2.3 s, has brought the button upright again.
    tw.seconds(0.5f);
    EXPECT_EQ(tips->localRotation, 0.0f);
}

}  // namespace
