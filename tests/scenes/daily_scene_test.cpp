// The daily scene's wiring: the day's board played in the level's scene, paid
// once a day and never moving the player's level, its calendar window and its
// share of words alone.
#include "scenes/daily_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/equation.h"
#include "board/rules.h"
#include "engine/components.h"
#include "engine/focus.h"
#include "level/daily_board.h"
#include "level/daily_puzzle.h"
#include "level/daily_share.h"
#include "level/game_script.h"
#include "progress/daily_record.h"
#include "progress/player_prefs.h"
#include "rewards/video_offer.h"
#include "scenes/scenes.h"
#include "support/ads_world_test.h"
#include "support/ui_rect.h"

namespace {

using eng::CivilDate;

class DailyScene : public test::AdsWorldTest {
protected:
    static constexpr CivilDate kToday{2027, 1, 14};  // a Thursday

    DailyScene() {
        tw.prefs.setInt(progress::kTotalCoins, 500);
        tw.prefs.setInt(progress::kTargetLevelNumber, 7);
        tw.prefs.setInt(progress::kSound, 1);
        tw.devices.calendar.value = kToday;
        scenes::registerAll(*tw);
    }

    level::game_script* gs() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<level::game_script>() : nullptr;
    }
    level::daily_puzzle* puzzle() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<level::daily_puzzle>() : nullptr;
    }
    int coins() const { return tw.prefs.getInt(progress::kTotalCoins); }

    // Opens the daily scene on `day` as the calendar would.
    void open(CivilDate day) {
        level::openDailyPuzzle(*tw, day);
        tw.frames(2);
    }

    // Sets every tile of the board to the day's designed operators and waits for
    // the victory window.
    void solve(CivilDate day) {
        const level::DailyBoard board = level::dailyBoard(day);
        const std::vector<int> ops = board::designedOperators(board::parseEquation(board.level.equation));
        size_t k = 0;
        for (size_t line = 0; line < board.level.lines.size(); ++line) {
            const std::string base = "Board/line" + std::to_string(line + 1) + "/";
            const int tiles = board.level.lines[line] == board::kTwoNumberLine ? 2 : 1;
            for (int t = 0; t < tiles; ++t, ++k) {
                ASSERT_LT(k, ops.size());
                const std::string tile = base + (t == 0 ? "left_operator" : "right_operator");
                for (int taps = 0; taps < ops[k]; ++taps) ASSERT_TRUE(tw.tap(tile)) << tile;
            }
        }
        tw.seconds(5);
        ASSERT_TRUE(tw.active("Canvas/victorywindow")) << eng::dateText(day);
    }
};

TEST_F(DailyScene, TheMapsButtonOpensTodaysBoardInTheLevelsOwnScene) {
    tw.loadScene("Map");
    ASSERT_TRUE(tw.tap("Canvas/daily"));
    tw.frames(2);
    EXPECT_EQ(tw->activeSceneName(), level::kDailyScene);
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->day, kToday);
    const level::DailyBoard board = level::dailyBoard(kToday);
    EXPECT_EQ(puzzle()->likelevel, board.likeLevel);
    EXPECT_EQ(gs()->equation, board.level.equation);
    EXPECT_EQ(tw.text("Canvas/ribbon/levelnumber"), "Daily Jan 14");
    // The board's lines, as the day's board has them, and the level's controls.
    EXPECT_NE(tw.obj("Board/line" + std::to_string(board.level.lines.size())), nullptr);
    EXPECT_EQ(tw.obj("Board/line" + std::to_string(board.level.lines.size() + 1)), nullptr);
    EXPECT_TRUE(tw.active("Canvas/Tips"));
    EXPECT_TRUE(tw.active("Canvas/calendar"));
}

// The beam's new button and the calendar's days, on a tall phone and a short one:
// finger-sized, apart from their neighbours, and inside the screen.
TEST_F(DailyScene, TheBeamsButtonAndTheDaysStayApartAndOnTheScreen) {
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{720, 1280}}) {
        // World units per reference unit: the canvas keeps 1080 across on a screen narrower than 9:16.
        const float kUnit = std::min(
            eng::kWorldPerRef, eng::kViewHeight * static_cast<float>(w) / static_cast<float>(h) / 1080.0f);
        tw->setScreenSize(w, h);
        tw.loadScene("Map");
        tw->updateLayout();
        const test::WorldRect daily = test::worldRect(tw.obj("Canvas/daily"));
        const test::WorldRect rate = test::worldRect(tw.obj("Canvas/rate"));
        const test::WorldRect social = test::worldRect(tw.obj("Canvas/social"));
        const test::WorldRect beam = test::worldRect(tw.obj("Canvas/bottombar"));
        EXPECT_GE((daily.top - daily.bottom) / kUnit, 144 - 0.5f) << w << "x" << h;
        EXPECT_GE((daily.left - rate.right) / kUnit, 24) << w << "x" << h;
        EXPECT_GE((social.left - daily.right) / kUnit, 24) << w << "x" << h;
        EXPECT_GE(daily.bottom, beam.bottom) << w << "x" << h;
        EXPECT_LE(daily.top, beam.top) << w << "x" << h;

        open(kToday);
        gs()->displaycalendarmenu();
        settle();
        tw->updateLayout();
        const test::WorldRect panel = test::worldRect(tw.obj("Canvas/calendarwindow"));
        const float halfScreen = eng::kViewHeight / 2 * static_cast<float>(w) / static_cast<float>(h);
        EXPECT_LE(panel.right, halfScreen + 1e-3f)
            << "the calendar's frame is on the screen, " << w << "x" << h;
        EXPECT_GE(panel.left, -halfScreen - 1e-3f) << w << "x" << h;
        const test::WorldRect d1 = test::worldRect(tw.obj("Canvas/calendarwindow/days/day4"));
        const test::WorldRect d2 = test::worldRect(tw.obj("Canvas/calendarwindow/days/day5"));
        EXPECT_GE((d1.right - d1.left) / kUnit, 128) << "a day's tap area, " << w << "x" << h;
        EXPECT_GE(d2.left, d1.right - 1e-4f) << "days side by side do not overlap, " << w << "x" << h;
        EXPECT_GT(d1.left, panel.left) << w << "x" << h;
        EXPECT_LT(test::worldRect(tw.obj("Canvas/calendarwindow/days/day10")).right, panel.right)
            << w << "x" << h;
    }
}

TEST_F(DailyScene, AWinPaysALevelOfItsSizeOnceAndNeverMovesTheLevel) {
    const level::DailyBoard board = level::dailyBoard(kToday);
    open(kToday);
    solve(kToday);
    EXPECT_EQ(coins(), 500 + level::levelCoins(board.likeLevel));
    EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), 7);
    EXPECT_TRUE(progress::dailySolved(tw.prefs, kToday));
    EXPECT_EQ(tw.text("Canvas/victorywindow/completed"), "Daily puzzle solved");
    EXPECT_FALSE(tw.active("Canvas/victorywindow/next"));
    EXPECT_TRUE(tw.active("Canvas/victorywindow/share"));

    // The replay, from the victory window's restart: the same day, no coins.
    ASSERT_TRUE(tw.tap("Canvas/victorywindow/restart"));
    tw.frames(2);
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->day, kToday);
    solve(kToday);
    EXPECT_EQ(coins(), 500 + level::levelCoins(board.likeLevel));
    EXPECT_FALSE(gs()->rewarddeserved);
    EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), 7);

    // Its menu button goes back to the map.
    ASSERT_TRUE(tw.tap("Canvas/victorywindow/menu"));
    tw.frames(2);
    EXPECT_EQ(tw->activeSceneName(), "Map");
}

TEST_F(DailyScene, AnEarlierDayFromTheCalendarPaysOnceAndLeavesTheStreak) {
    open(kToday);
    ASSERT_TRUE(tw.tap("Canvas/calendar"));
    settle();
    ASSERT_TRUE(tw.active("Canvas/calendarwindow"));
    EXPECT_EQ(tw.text("Canvas/calendarwindow/title/text"), "January 2027");
    // Days after today are shown but cannot be pressed.
    EXPECT_EQ(tw.obj("Canvas/calendarwindow/days/day15")->get<eng::Button>(), nullptr);
    EXPECT_NE(tw.obj("Canvas/calendarwindow/days/day13")->get<eng::Button>(), nullptr);

    ASSERT_TRUE(tw.tap("Canvas/calendarwindow/days/day13"));
    tw.frames(2);
    ASSERT_NE(puzzle(), nullptr);
    const CivilDate yesterday{2027, 1, 13};
    EXPECT_EQ(puzzle()->day, yesterday);
    EXPECT_EQ(tw.text("Canvas/ribbon/levelnumber"), "Daily Jan 13");
    solve(yesterday);
    EXPECT_EQ(coins(), 500 + level::levelCoins(level::dailyBoard(yesterday).likeLevel));
    EXPECT_TRUE(progress::dailySolved(tw.prefs, yesterday));
    EXPECT_EQ(progress::currentStreak(tw.prefs, kToday), 0);
    EXPECT_EQ(progress::bestStreak(tw.prefs), 0);

    // The calendar marks it solved, in words for a screen reader too.
    open(kToday);
    const auto* day13 = tw.obj("Canvas/calendarwindow/days/day13");
    ASSERT_NE(day13, nullptr);
    EXPECT_NE(day13->child("tick"), nullptr);
    EXPECT_EQ(tw.obj("Canvas/calendarwindow/days/day12")->child("tick"), nullptr);
    std::string words;
    tw->focus().namer(*day13, words);
    EXPECT_EQ(words, "January 13, solved");
}

TEST_F(DailyScene, NoDayAfterTodayOpensEvenWhenAsked) {
    open({2027, 1, 20});
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->day, kToday);
}

TEST_F(DailyScene, TheCalendarWindowTakesTheBackKeyAndKeepsThePauseWindowShut) {
    open(kToday);
    gs()->displaycalendarmenu();
    settle();
    ASSERT_TRUE(gs()->calendardisplayed);
    gs()->displaypausemenu();
    EXPECT_FALSE(gs()->gamepausedstatus);
    EXPECT_FALSE(tw.active("Canvas/pausewindow"));

    tw.pressBack();
    tw.frames(1);
    EXPECT_FALSE(gs()->calendardisplayed);
    EXPECT_FALSE(tw.active("Canvas/calendarwindow"));
    EXPECT_FALSE(tw.active("Canvas/black"));
    EXPECT_FALSE(gs()->gamepausedstatus);

    // The calendar's own day closes it and keeps the board.
    gs()->displaycalendarmenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/calendarwindow/days/day14"));
    EXPECT_FALSE(gs()->calendardisplayed);
    EXPECT_EQ(tw->activeSceneName(), level::kDailyScene);
}

TEST_F(DailyScene, SharesSendTheDaysWordsAndNoPicture) {
    const level::DailyBoard board = level::dailyBoard(kToday);
    open(kToday);
    tw.prefs.setInt(progress::kTotalCoins, 500);
    gs()->tipoption();
    ASSERT_EQ(gs()->hintcount, 1);
    ASSERT_TRUE(tw.tap("Canvas/challenge"));
    settle();
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/challengefriends"));
    tw.frames(2);
    ASSERT_EQ(tw.devices.share.requests.size(), 1u);
    const auto& unsolved = tw.devices.share.requests[0];
    EXPECT_TRUE(unsolved.files.empty());
    EXPECT_EQ(unsolved.text, level::dailyShareText(board, false, 1, level::storePageLink(*tw)));
    EXPECT_TRUE(unsolved.shared);
    ASSERT_TRUE(tw.tap("Canvas/challengewindow/close"));

    solve(kToday);
    ASSERT_TRUE(tw.tap("Canvas/victorywindow/share"));
    tw.frames(2);
    ASSERT_EQ(tw.devices.share.requests.size(), 2u);
    EXPECT_EQ(tw.devices.share.requests[1].text,
              level::dailyShareText(board, true, 1, level::storePageLink(*tw)));
}

}  // namespace
