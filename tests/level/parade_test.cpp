// The win test of the last line and the parade that follows it: spin, shake,
// flight to the treasure chest, shrink, the final picture and the window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "end_fixture.h"
#include "rewards/audio_sound.h"

namespace test {
namespace {

constexpr int kPlus = 1;

class Parade : public EndTest {
protected:
    eng::AudioSource* music() {
        auto* a = tw.obj("Main Camera")->get<menus::audio_sound>();
        return a ? a->musicsource.get() : nullptr;
    }
};

TEST_F(Parade, AWinIgnoresFurtherTapsStopsTheMusicAndPlaysTheSoundOnce) {
    const struct {
        int sound;
        int victoryPlays;
    } cases[] = {{0, 1}, {1, 0}};
    for (auto& c : cases) {
        tw.audio().plays.clear();
        progress(1, 500, c.sound);
        open("2+3", {1});
        eng::AudioSource* levelMusic = music();
        ASSERT_NE(levelMusic, nullptr);
        EXPECT_TRUE(levelMusic->isPlaying());
        ASSERT_FALSE(gs()->victoryachieved);
        choose(1, kPlus);
        tw.frames(2);
        EXPECT_TRUE(gs()->victoryachieved) << "sound " << c.sound;
        // Taps after the win change nothing.
        for (int i = 0; i < 3; ++i) tw.tap(tilePath(1));
        EXPECT_EQ(tw.obj(tilePath(1))->get<board::operatormath>()->clickindex, kPlus);
        EXPECT_EQ(tw.audio().count("victory"), c.victoryPlays) << "sound " << c.sound;
        EXPECT_FALSE(levelMusic->isPlaying());
        EXPECT_FALSE(victoryShown()) << "the window waits for the parade";
    }
}

TEST_F(Parade, OnlyTheExactTargetWins) {
    // The board shows "5" in every case; only the exact float is a win.
    const struct {
        float target;
        bool wins;
    } cases[] = {
        {5.0f, true},
        {std::nextafter(5.0f, 6.0f), false},
        {std::nextafter(5.0f, 4.0f), false},
        {std::nanf(""), false},
    };
    for (auto& c : cases) {
        open("2+3", {1});
        gs()->targetnumber = c.target;
        choose(1, kPlus);
        tw.frames(3);
        EXPECT_EQ(tw.text("Board/line1/centre_number/text"), "5");
        EXPECT_EQ(gs()->victoryachieved, c.wins) << c.target;
    }
}

TEST_F(Parade, ATargetOfZeroIsWonAtTheFirstEvaluatedStepWithoutATap) {
    open("4-4", {1});
    ASSERT_EQ(gs()->targetnumber, 0.0f);
    tw.frames(2);  // a fixed step has run
    EXPECT_TRUE(gs()->victoryachieved);
    EXPECT_EQ(tw.obj(tilePath(1))->get<board::operatormath>()->clickindex, 0);
}

TEST_F(Parade, TheBoxSpinsAndTheCameraShakesThenStandsStillNearTheCentre) {
    open("2+3", {1});
    choose(1, kPlus);
    eng::GameObject* cam = tw.obj("Main Camera");
    eng::GameObject* box = lastBoxObject();
    const eng::Vec3 boxAtWin = box->position();
    bool moved = false;
    float maxOffset = 0;
    for (int i = 0; i < 50; ++i) {  // 0.83 s: inside the shake
        tw.frames(1);
        const eng::Vec3 p = cam->position();
        moved = moved || p.x != 0 || p.y != 0;
        maxOffset = std::max({maxOffset, std::fabs(p.x), std::fabs(p.y)});
        EXPECT_EQ(p.z, -10.0f);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxOffset, 0.005f);
    EXPECT_EQ(box->position().x, boxAtWin.x) << "the box stays put while the camera shakes";
    EXPECT_GT(box->localRotation, 0.0f);

    tw.seconds(1);  // the shake is over and the box is flying
    const eng::Vec3 end = cam->position();
    EXPECT_LE(std::fabs(end.x), 0.005f);
    EXPECT_LE(std::fabs(end.y), 0.005f);
    EXPECT_EQ(end.z, -10.0f);
    tw.frames(5);
    EXPECT_EQ(cam->position().x, end.x) << "the camera stays where the last shake put it";
    EXPECT_NE(box->position().x, boxAtWin.x) << "the flight has begun";
}

TEST_F(Parade, TheBoxReachesTheChestAndShrinksAwayInTenSteps) {
    progress(1, 500);
    open("2+3", {1});
    choose(1, kPlus);
    eng::GameObject* box = lastBoxObject();
    eng::GameObject* chest = tw.obj("Isle/treasure");
    // One fixed step per frame of 0.02 s: the frames count the steps.
    ASSERT_TRUE(runUntil([&] { return box->localScale.y < 1.0f; }, 500, 0.02f));
    EXPECT_TRUE(eng::approxEqual(box->position(), chest->position()));
    std::vector<float> ys{box->localScale.y};
    while (ys.back() > 0 && ys.size() < 20) {
        EXPECT_TRUE(tw.active("Isle/chest_cover")) << "the gems stay covered until the box is gone";
        tw.frames(1, 0.02f);
        ys.push_back(box->localScale.y);
    }
    EXPECT_EQ(ys.size(), 10u) << "ten shrink steps from a scale of 1";
    EXPECT_LT(ys.back(), 0.0f) << "in float the tenth step lands just below 0";
    EXPECT_GT(ys.back(), -0.01f);
    tw.frames(1, 0.02f);
    EXPECT_FALSE(tw.active("Isle/chest_cover"));
    EXPECT_TRUE(tw.active("Isle/final_star"));
    EXPECT_EQ(tw.text("Isle/final_star/text"), "5");
}

TEST_F(Parade, TheWindowOpensOnceHalfASecondAfterTheShrink) {
    progress(1, 500);
    open("2+3", {1});
    choose(1, kPlus);
    eng::GameObject* box = lastBoxObject();
    const float dt = 0.01f;
    ASSERT_TRUE(runUntil([&] { return box->localScale.y <= 0; }, 1000, dt));
    const double shrunk = tw->time().time;
    ASSERT_TRUE(runUntil([&] { return victoryShown(); }, 1000, dt));
    // The first step at scale 0 or below starts the 0.5 s wait, a step after the shrink.
    EXPECT_NEAR(tw->time().time - shrunk, 0.5 + 0.02, 0.021);
    tw.seconds(5);
    EXPECT_EQ(tw.audio().count("victory"), 2) << "the box's sound and the window's, once each";
    EXPECT_EQ(pref(progress::kTotalCoins), 505) << "the coins are credited once";
    EXPECT_EQ(pref(progress::kTargetLevelNumber), 2);
}

TEST_F(Parade, APausedGameHoldsTheFlightAndTheWait) {
    open("2+3", {1});
    choose(1, kPlus);
    tw.seconds(1);  // flying
    eng::GameObject* box = lastBoxObject();
    tw->setTimeScale(0);
    const eng::Vec3 at = box->position();
    tw.seconds(3);
    EXPECT_EQ(box->position().x, at.x);
    EXPECT_FALSE(victoryShown());
    tw->setTimeScale(1);
    EXPECT_TRUE(runUntil([&] { return victoryShown(); }, 200));
}

}  // namespace
}  // namespace test
