// The victory and failure windows stand alone: whatever window was open when the
// level ended closes, the overlay stays behind the end window, and the end window's
// own buttons get the taps.
#include <gtest/gtest.h>

#include <string>

#include "level/level_fixture.h"

namespace test {
namespace {

using EndWindowAlone = LevelTest;

TEST_F(EndWindowAlone, AnOpenCoinsOrChallengeWindowClosesWhenTheLevelEnds) {
    const struct {
        bool challenge;  // else the coins window
        bool won;        // else the time ran out
    } cases[] = {{.challenge = true, .won = true},
                 {.challenge = false, .won = true},
                 {.challenge = true, .won = false},
                 {.challenge = false, .won = false}};
    for (auto& c : cases) {
        const std::string endWindow = c.won ? "Canvas/victorywindow" : "Canvas/failedwindow";
        SCOPED_TRACE(std::string(c.challenge ? "challenge" : "coins") + " window open, then " + endWindow);
        open();
        tw.seconds(1.5f);  // the controls slide in first
        if (c.won) {
            // Won, and the window opened during the victory parade, as a player's tap would.
            ASSERT_TRUE(tw.tap("Board/line1/left_operator"));
            tw.frames(10);
            ASSERT_TRUE(gs()->victoryachieved);
            ASSERT_FALSE(gs()->victorydisplayed);
        }
        if (c.challenge)
            gs()->displaychallengemenu();
        else
            gs()->displayshopmenu();
        ASSERT_TRUE(gs()->challengedisplayed || gs()->shopdisplayed);
        if (c.won) {
            for (int f = 0; f < 600 && !gs()->victorydisplayed; ++f) tw.frames(1);
            ASSERT_TRUE(gs()->victorydisplayed);
        } else {
            gs()->displayfailedmenu();
        }
        settle();
        EXPECT_FALSE(gs()->challengedisplayed);
        EXPECT_FALSE(gs()->shopdisplayed);
        EXPECT_FALSE(shown("Canvas/challengewindow"));
        EXPECT_FALSE(shown("Canvas/shopwindow"));
        EXPECT_FALSE(shown("Canvas/video_coin")) << "the video offer goes with the challenge window";
        EXPECT_TRUE(shown(endWindow));
        EXPECT_TRUE(shown("Canvas/black"));

        // The back key changes nothing, and the board and the hint under the end
        // window stay out of reach.
        tw.pressBack();
        tw.frames(1);
        EXPECT_TRUE(shown(endWindow));
        EXPECT_TRUE(shown("Canvas/black"));
        EXPECT_FALSE(gs()->gamepausedstatus);
        ASSERT_TRUE(tw.tap("Canvas/Tips"));
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
        EXPECT_EQ(gs()->hintcount, 0);

        // The end window's own restart button takes the tap: the level starts afresh.
        ASSERT_TRUE(tw.tap(endWindow + "/restart"));
        tw.frames(1);
        ASSERT_NE(gs(), nullptr);
        EXPECT_FALSE(gs()->victorydisplayed || gs()->faileddisplayed);
        EXPECT_FALSE(shown(endWindow));
    }
}

TEST_F(EndWindowAlone, ClosingAWindowLeavesTheOverlayBehindAnEndWindow) {
    // Whatever closes while an end window is shown (a window opened before it, by
    // code), the end window keeps its overlay.
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "victory" : "failure");
        open();
        if (won)
            gs()->displayvictorymenu();
        else
            gs()->displayfailedmenu();
        gs()->destroyshopmenu();
        gs()->destroychallengemenu();
        gs()->destroypausemenu();
        tw.frames(1);
        EXPECT_TRUE(shown("Canvas/black"));
    }
}

// Once the time has run out the level is lost for good: no later victory opens its
// window over the failure window, pays or unlocks, and the board stays frozen even
// when a narration ends after the loss.
TEST_F(EndWindowAlone, ALostLevelStaysLost) {
    const struct {
        const char* name;
        const char* equation;  // "3-3": target 0, met by the last line before any tap
        bool narration;
    } cases[] = {{"7", "3-3", false}, {"8", "2+3", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int level = std::stoi(c.name);
        tw.prefs.setInt(progress::kTargetLevelNumber, level);
        tw.prefs.setInt(progress::kTotalCoins, 500);
        level::LevelData d;
        d.equation = c.equation;
        d.lines = {1};
        d.time = 0;  // lost at the first frame
        d.narration = c.narration;
        tw->addScene(c.name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene(c.name);
        tw.seconds(70);  // past the parade and past the narration's end
        ASSERT_TRUE(gs()->faileddisplayed);
        EXPECT_FALSE(gs()->victoryachieved) << "no parade on a lost level";
        EXPECT_EQ(tw.audio().count("victory"), 0) << "nor its sound";
        EXPECT_TRUE(gs()->freezegametime) << "the board under the failure window takes no taps";
        EXPECT_FALSE(gs()->acceptsInput());
        gs()->displayvictorymenu();  // as the parade would, late
        tw.seconds(1);
        EXPECT_FALSE(gs()->victorydisplayed);
        EXPECT_FALSE(shown("Canvas/victorywindow"));
        EXPECT_TRUE(shown("Canvas/failedwindow"));
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500) << "a lost level pays nothing";
        EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), level) << "nor unlocks the next";
    }
}

}  // namespace
}  // namespace test
