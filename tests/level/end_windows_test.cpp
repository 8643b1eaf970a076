// The victory and failure windows: the reward and the unlock of a first win, the
// stars, the last level, the timer label and the failure window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "end_fixture.h"
#include "level/button_interface.h"
#include "level/star_particles.h"
#include "rewards/audio_sound.h"
#include "rewards/lerpcoin.h"
#include "rewards/menu_animation.h"

namespace test {
namespace {

class EndWindows : public EndTest {
protected:
    // Wins a one-line level "2+3" under the given scene name.
    void winLevel(const std::string& name) {
        open("2+3", {1}, name);
        choose(1, 1);
    }
    bool holderEverShown = false;
    std::set<std::string> shownAmounts;  // what the reward coin's label showed, frame by frame
    void watchHolder() {
        if (!tw.active("Canvas/victorywindow/coin_win/holder")) return;
        holderEverShown = true;
        shownAmounts.insert(tw.text("Canvas/victorywindow/coin_win/holder/text"));
    }
    // Runs until the window is open, watching the reward coin's label.
    bool untilWindow() {
        return runUntil([&] {
            watchHolder();
            return victoryShown();
        });
    }
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            tw.frames(1);
            watchHolder();
        }
    }
};

TEST_F(EndWindows, AFirstWinCreditsAndUnlocksAtOnceAReplayEarnsNothing) {
    const struct {
        const char* level;
        int target;
        int coinsAfter, targetAfter;
        bool coinFlies;
    } cases[] = {
        {"23", 23, 515, 24, true},  // first win: 5 x (23 / 10) + 5 = 15
        {"7", 12, 500, 12, false},  // replay: nothing
        {"9", 9, 505, 10, true},   {"10", 10, 510, 11, true},
        {"80", 80, 545, 80, true},  // the last level unlocks nothing more
    };
    for (auto& c : cases) {
        holderEverShown = false;
        shownAmounts.clear();
        eng::clearLog();
        progress(c.target, 500);
        winLevel(c.level);
        ASSERT_TRUE(untilWindow()) << c.level;
        // Credited the moment the window opens, before any animation.
        EXPECT_EQ(pref(progress::kTotalCoins), c.coinsAfter) << c.level;
        EXPECT_EQ(pref(progress::kTargetLevelNumber), c.targetAfter) << c.level;
        EXPECT_TRUE(gs()->freezegametime);
        EXPECT_EQ(gs()->rewarddeserved, c.coinFlies);
        settle(360);
        EXPECT_EQ(holderEverShown, c.coinFlies) << c.level;
        EXPECT_EQ(TestWorld::logged("I AM IN!!!!!!!!!!!!!"), c.coinFlies) << c.level;
        if (c.coinFlies) {
            const std::string amount = "+" + std::to_string(c.coinsAfter - 500);
            EXPECT_EQ(tw.text("Canvas/victorywindow/coin_win/holder/text"), amount);
            // Never another amount on the way (a "+0" before the flight starts).
            for (const std::string& shown : shownAmounts)
                EXPECT_TRUE(shown.empty() || shown == amount) << c.level << " showed " << shown;
        }
        // The flight itself adds nothing: the balance is still the one credited at the opening.
        EXPECT_EQ(pref(progress::kTotalCoins), c.coinsAfter) << c.level;
        EXPECT_EQ(counter(), std::to_string(c.coinsAfter)) << c.level;
        for (const char* s : {"star1", "star2", "star3", "completed"})
            EXPECT_TRUE(tw.active(std::string("Canvas/victorywindow/") + s)) << c.level << " " << s;
    }
}

TEST_F(EndWindows, TheStarsPopOneAfterTheOtherOnceTheWindowHasPopped) {
    progress(1, 500);
    winLevel("1");
    ASSERT_TRUE(untilWindow());
    auto* pop = tw.obj("Canvas/victorywindow")->get<level::menu_animation>();
    int windowDone = -1, shown[3] = {-1, -1, -1}, completed = -1;
    for (int f = 0; f < 200; ++f) {
        if (windowDone < 0 && pop->animdone) windowDone = f;
        for (int i = 0; i < 3; ++i)
            if (shown[i] < 0 && tw.active("Canvas/victorywindow/star" + std::to_string(i + 1))) shown[i] = f;
        if (completed < 0 && tw.active("Canvas/victorywindow/completed")) completed = f;
        if (shown[0] >= 0 && tw.obj("Canvas/victorywindow/star1")->localScale.x > 0) {
            EXPECT_GE(windowDone, 0) << "the first star grows only after the window's pop";
        }
        tw.frames(1);
    }
    ASSERT_GE(windowDone, 0);
    EXPECT_EQ(shown[0], 0) << "the first star is there from the start";
    EXPECT_GT(shown[1], windowDone);
    EXPECT_GT(shown[2], shown[1]);
    EXPECT_GT(completed, shown[2]);
    EXPECT_FALSE(gs()->victoryparadeactive) << "the reward started after the stars";
}

// A grey slot shows where its star will land until the star has grown over it,
// then goes: the gold star turns, and a turned star over its upright slot would
// show both outlines. The outer stars keep clear of the window's sides as they pop.
TEST_F(EndWindows, EachSlotGoesOnceItsStarHasLandedAndTheStarsKeepInsideTheWindow) {
    progress(1, 500);
    winLevel("1");
    ASSERT_TRUE(untilWindow());
    eng::GameObject* win = tw.obj("Canvas/victorywindow");
    bool slotSeen[3] = {}, starLanded[3] = {};
    for (int f = 0; f < 240; ++f) {
        tw.frames(1);
        eng::Vec2 wc[4];
        ASSERT_TRUE(tw->worldQuad(win, wc));
        const float left = std::min({wc[0].x, wc[1].x, wc[2].x, wc[3].x});
        const float right = std::max({wc[0].x, wc[1].x, wc[2].x, wc[3].x});
        const float frame = (right - left) * 60 / 864;  // the panel's wooden frame
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            eng::GameObject* star = tw.obj("Canvas/victorywindow/star" + n);
            const bool slot = tw.obj("Canvas/victorywindow/slot" + n)->get<eng::Image>()->enabled();
            const bool landed = star->activeInHierarchy() && star->localScale.x >= 0.9f;
            slotSeen[i] |= slot;
            starLanded[i] |= landed;
            if (landed) {
                EXPECT_FALSE(slot) << "slot " << n << " under its landed star, frame " << f;
            }
            if (!star->activeInHierarchy()) {
                EXPECT_TRUE(slot) << "slot " << n << " before its star";
            }
            eng::Vec2 c[4];
            if (star->activeInHierarchy() && tw->worldQuad(star, c)) {
                // The star's points reach 100/220 of its picture's side from its
                // middle, however it is turned.
                const float side = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
                const float half = side * 100 / 220;
                const float cx = (c[0].x + c[2].x) / 2;
                EXPECT_GT(cx - half, left + frame) << "star " << n;
                EXPECT_LT(cx + half, right - frame) << "star " << n;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(slotSeen[i]) << i;
        EXPECT_TRUE(starLanded[i]) << i;
    }
}

TEST_F(EndWindows, TheLastLevelIsCompletedEveryWinPaysAndStarsFall) {
    progress(80, 500);
    for (int round = 1; round <= 2; ++round) {
        winLevel("80");
        ASSERT_TRUE(playToTheEnd());
        EXPECT_EQ(pref(progress::kTotalCoins), 500 + 45 * round) << "round " << round;
        EXPECT_EQ(pref(progress::kTargetLevelNumber), 80);
        eng::GameObject* particles = tw.obj("Main Camera")->child("star_particles");
        ASSERT_NE(particles, nullptr);
        EXPECT_TRUE(particles->activeInHierarchy());
        EXPECT_GT(particles->get<level::star_particles>()->count(), 0);
        ASSERT_NE(tw.obj("Main Camera")->get<level::button_interface>(), nullptr);
        EXPECT_EQ(tw.text("Canvas/victorywindow/completed"), "Game Completed!!");
        EXPECT_FALSE(tw.obj("Canvas/victorywindow/next")->get<eng::Button>()->interactable);
    }
}

TEST_F(EndWindows, OtherLevelsHaveNoStarShower) {
    progress(79, 500);
    winLevel("79");
    ASSERT_TRUE(playToTheEnd());
    EXPECT_EQ(tw.obj("Main Camera")->child("star_particles"), nullptr);
    EXPECT_TRUE(tw.obj("Canvas/victorywindow/next")->get<eng::Button>()->interactable);
}

TEST_F(EndWindows, TheTimerShowsTheAllowanceAndOpensTheFailureWindowAtZeroOrLess) {
    const struct {
        int allowance;
        const char* shown;
        bool fails;
    } cases[] = {{90, "1:30", false},
                 {5, "0:05", false},
                 {600, "10:00", false},
                 {0, "0:00", true},
                 {-5, "-1:55", true}};
    for (auto& c : cases) {
        tw.audio().plays.clear();
        progress(1, 500);
        open("2+3", {1}, "t" + std::to_string(c.allowance), c.allowance);
        tw.frames(1);
        EXPECT_EQ(tw.text("Canvas/Time_Holder/text"), c.shown);
        EXPECT_EQ(tw.active("Canvas/failedwindow"), c.fails) << c.allowance;
        EXPECT_EQ(gs()->faileddisplayed, c.fails);
        EXPECT_EQ(gs()->freezegametime, c.fails);
        tw.seconds(2);
        EXPECT_EQ(tw.text("Canvas/Time_Holder/text"), c.shown) << "the time does not count down";
        EXPECT_EQ(tw.audio().count("failure"), c.fails ? 1 : 0) << "opens once";
        auto* audio = tw.obj("Main Camera")->get<menus::audio_sound>();
        ASSERT_TRUE(audio && audio->musicsource);
        EXPECT_EQ(audio->musicsource->isPlaying(), !c.fails) << "the failure stops the level music";
    }
}

TEST_F(EndWindows, WithSoundOffNeitherWindowPlays) {
    progress(1, 500, 1);
    winLevel("1");
    ASSERT_TRUE(playToTheEnd());
    open("2+3", {1}, "lost", 0);
    tw.seconds(1);
    ASSERT_TRUE(tw.active("Canvas/failedwindow"));
    EXPECT_EQ(tw.audio().count("victory"), 0);
    EXPECT_EQ(tw.audio().count("failure"), 0);
}

// Asked for less motion, the last level's win keeps every timing (the window, the
// stars, the reward) while the camera stands still, the result star does not
// spin and no star shower falls.
TEST_F(EndWindows, LessMotionCalmsTheWinButKeepsItsTimetable) {
    struct Run {
        int won = -1, window = -1, completed = -1;  // frames after the tap
        float cameraReach = 0, starTurn = 0;
        int shower = 0;
    };
    auto play = [&](bool calm) {
        Run r;
        tw->setReducedMotion(calm);
        progress(80, 500);
        winLevel("80");
        for (int f = 0; f < 900 && r.completed < 0; ++f) {
            tw.frames(1);
            const eng::Vec3 cam = tw.obj("Main Camera")->position();
            r.cameraReach = std::max({r.cameraReach, std::fabs(cam.x), std::fabs(cam.y)});
            if (eng::GameObject* star = tw.obj("Board/line1/centre_number"))
                r.starTurn = std::max(r.starTurn, std::fabs(star->localRotation));
            if (r.won < 0 && gs()->victoryachieved) r.won = f;
            if (r.window < 0 && victoryShown()) r.window = f;
            if (r.completed < 0 && tw.active("Canvas/victorywindow/completed")) r.completed = f;
        }
        settle(120);
        if (eng::GameObject* p = tw.obj("Main Camera")->child("star_particles"))
            r.shower = p->get<level::star_particles>()->count();
        return r;
    };
    const Run moving = play(false);
    const Run calm = play(true);
    ASSERT_GE(moving.won, 0);
    ASSERT_GE(calm.won, 0);
    // Counted from the win. Two runs in one world fall up to a frame apart
    // whatever the motion (their waits start at other phases of the clock).
    EXPECT_NEAR(calm.window - calm.won, moving.window - moving.won, 1);
    EXPECT_NEAR(calm.completed - calm.won, moving.completed - moving.won, 1);
    EXPECT_GT(moving.cameraReach, 0.0f);
    EXPECT_EQ(calm.cameraReach, 0.0f);
    EXPECT_GT(moving.starTurn, 0.0f);
    EXPECT_EQ(calm.starTurn, 0.0f);
    EXPECT_GT(moving.shower, 0);
    EXPECT_EQ(calm.shower, 0);
}

}  // namespace
}  // namespace test
