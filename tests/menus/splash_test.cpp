// The splash: the menu loads 1.95 s of game time after the splash controller is
// created whatever its logos do; each logo grows on its own curve after its own
// delay, with its whoosh only while sound is on; the back key held quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "menus/LoadStartMenu.h"
#include "menus/LogoScalingEffect.h"
#include "menus/menu_fixture.h"

namespace test {
namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: 0.25 s is 16 frames

struct LogoCase {
    float startDelay = 0;
    float multiplier = 1;
    float endDelay = 0;
    eng::AnimationCurve curve = eng::AnimationCurve::linear(0, 0, 1, 1);
};

class Splash : public MenuTest {
protected:
    std::vector<eng::CompRef<menus::LogoScalingEffect>> logos;

    // A splash of its own: the controller and one logo per case.
    void openSplash(const std::vector<LogoCase>& cases) {
        tw->addScene("splash_case", [this, cases](eng::World& w) {
            logos.clear();
            auto* controller = w.create("Splash")->add<menus::LoadStartMenu>();
            for (size_t i = 0; i < cases.size(); ++i) {
                eng::GameObject* o = w.create("logo" + std::to_string(i));
                o->localScale = {3, 3, 3};  // made visible by mistake: the effect hides it
                auto* whoosh = o->add<eng::AudioSource>();
                whoosh->clip = "whoosh";
                auto* e = o->add<menus::LogoScalingEffect>();
                e->scalingCurve = cases[i].curve;
                e->scaleMultiplier = cases[i].multiplier;
                e->startDelay = cases[i].startDelay;
                e->endDelay = cases[i].endDelay;
                e->LogoAppearSound = whoosh;
                logos.push_back(e);
                controller->logoScaleEffect.push_back(e);
            }
        });
        tw->loadSceneNow("splash_case");  // the controller is created now, at time 0
    }
    float scale(size_t i) { return logos[i] ? logos[i]->gameObject().localScale.x : -1; }
    bool onSplash() { return tw->activeSceneName() == "splash_case"; }
};

TEST_F(Splash, AnEmptyLogoListLoadsTheMenuAfterOnePointNineFiveSeconds) {
    openSplash({});
    tw.frames(124, kFrame);  // 1.9375 s
    EXPECT_TRUE(onSplash());
    tw.frames(2, kFrame);  // 1.96875 s
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
}

TEST_F(Splash, TheMenuLoadsOnTimeAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        openSplash({LogoCase{}});
        const float created = static_cast<float>(tw->time().time);
        while (onSplash() && tw->time().time - created < 3) tw.frames(1, dt);
        const float loadedAt = static_cast<float>(tw->time().time) - created;
        EXPECT_GE(loadedAt, 1.95f - 1e-4f);
        // Two waits each end on a frame boundary: at most two frames late.
        EXPECT_LE(loadedAt, 1.95f + 2 * dt + 1e-4f);
    }
}

TEST_F(Splash, EachLogoIsHiddenUntilItsDelayThenGrowsOnItsCurve) {
    LogoCase late;
    late.startDelay = 1.8f;  // 0.25 + 1.8 is past the menu's 1.95 s: never seen
    LogoCase big;
    big.multiplier = 2;
    openSplash({big, late});
    EXPECT_EQ(scale(0), 0);
    EXPECT_EQ(scale(1), 0);
    float lateMax = 0;
    // 0.25 s of start delay, then a quarter of a second of growth.
    for (int f = 0; f < 16; ++f) {
        tw.frames(1, kFrame);
        EXPECT_EQ(scale(0), 0) << "frame " << f;
    }
    tw.frames(8, kFrame);  // halfway along a linear curve
    EXPECT_NEAR(scale(0), 1.0f, 0.13f);
    tw.frames(10, kFrame);
    EXPECT_FLOAT_EQ(scale(0), 2);
    while (onSplash()) {
        lateMax = std::max(lateMax, scale(1));
        tw.frames(1, kFrame);
    }
    EXPECT_EQ(lateMax, 0) << "the late logo never grows before the menu loads";
}

TEST_F(Splash, ACurveAboveOneHoldsTheLogoAtItsFinalScale) {
    LogoCase over;
    over.multiplier = 1.5f;
    // Up to 1.6 at a third of the way, back to 1 at the end; below 0 at the start.
    over.curve = eng::AnimationCurve({{0, -0.2f, 0, 0}, {0.1f, 0, 0, 0}, {0.33f, 1.6f, 0, 0}, {1, 1, 0, 0}});
    openSplash({over});
    tw.frames(16, kFrame);
    float most = 0, least = 1;
    int heldFrames = 0;
    for (int f = 0; f < 20; ++f) {
        tw.frames(1, kFrame);
        most = std::max(most, scale(0));
        least = std::min(least, scale(0));
        heldFrames += scale(0) == 1.5f;
    }
    EXPECT_EQ(most, 1.5f);
    EXPECT_EQ(least, 0.0f);
    EXPECT_GE(heldFrames, 5) << "held at the final scale while the curve is above 1";
    EXPECT_EQ(scale(0), 1.5f);
}

TEST_F(Splash, TheWhooshAndItsLogLineOnlyWithSoundOn) {
    const struct {
        int sound;
        int whooshes;
    } cases[] = {{0, 2}, {1, 0}, {3, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.sound);
        eng::clearLog();
        tw.prefs.setInt(progress::kSound, c.sound);
        const int before = tw.audio().count("whoosh");
        LogoCase second;
        second.startDelay = 0.5f;
        openSplash({LogoCase{}, second});
        tw.frames(15, kFrame);
        EXPECT_EQ(logCount("sound"), 0) << "nothing before the start delay";
        tw.frames(60, kFrame);
        EXPECT_EQ(tw.audio().count("whoosh") - before, c.whooshes);
        EXPECT_EQ(logCount("sound"), c.whooshes);
    }
}

TEST_F(Splash, TheBackKeyHeldQuitsInEveryFrame) {
    openSplash({LogoCase{}});
    tw.frames(10, kFrame);
    EXPECT_EQ(tw.devices.app.quitCalls, 0);
    tw->input().press(eng::kBackKey);
    tw.frames(3, kFrame);
    EXPECT_EQ(tw.devices.app.quitCalls, 3) << "held, not only when it goes down";
    tw->input().release(eng::kBackKey);
    tw.frames(2, kFrame);
    EXPECT_EQ(tw.devices.app.quitCalls, 3);
}

TEST_F(Splash, AKeyAlreadyHeldWhenTheSplashBeginsQuits) {
    tw->addScene("before", [](eng::World& w) { w.create("Main Camera"); });
    tw.loadScene("before");
    tw->input().press(eng::kBackKey);
    tw.frames(2);  // it went down in an earlier scene and stays down
    openSplash({});
    tw.frames(1, kFrame);
    EXPECT_GE(tw.devices.app.quitCalls, 1);
}

TEST_F(Splash, TheExitEffectShrinksLinearlyAfterItsDelayWithoutASound) {
    LogoCase c;
    c.multiplier = 2;
    c.endDelay = 0.5f;
    openSplash({c});
    tw.frames(40, kFrame);
    ASSERT_FLOAT_EQ(scale(0), 2);
    menus::LogoScalingEffect* e = logos[0].get();
    eng::clearLog();
    const int whooshes = tw.audio().count("whoosh");
    e->startRoutine(e->ExitEffect());
    tw.frames(31, kFrame);  // the real-time delay, 32 frames
    EXPECT_FLOAT_EQ(scale(0), 2);
    tw.frames(8, kFrame);  // the first step comes in the frame the delay ends
    EXPECT_FLOAT_EQ(scale(0), 1) << "linear: half way after half the time";
    tw.frames(8, kFrame);
    EXPECT_EQ(scale(0), 0);
    EXPECT_EQ(tw.audio().count("whoosh"), whooshes);
    EXPECT_EQ(logCount("sound"), 0);
}

TEST_F(Splash, TheGameSplashGrowsBothLogosAndOpensTheMenu) {
    tw.loadScene(scenes::kSplash);
    EXPECT_EQ(tw.obj("Canvas/studio_logo")->localScale.x, 0);
    EXPECT_EQ(tw.obj("Canvas/game_logo")->localScale.x, 0);
    tw.seconds(1.5f);
    EXPECT_GT(tw.obj("Canvas/studio_logo")->localScale.x, 0.9f);
    EXPECT_GT(tw.obj("Canvas/game_logo")->localScale.x, 0.9f);
    tw.seconds(0.5f);
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
}

}  // namespace
}  // namespace test
