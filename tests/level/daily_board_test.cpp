// The day's board: made from the date alone, graded by the weekday, and passing
// the same rules as the levels.
#include "level/daily_board.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/equation.h"
#include "level/level_design.h"
#include "level/level_rules.h"

namespace {

using eng::CivilDate;

std::string faults(const level::DailyCheck& c) {
    std::string all;
    for (const std::string& f : c.faults) all += f + "; ";
    return all;
}

bool hasFault(const level::DailyCheck& c, const std::string& part) {
    for (const std::string& f : c.faults) {
        if (f.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(DailyBoard, TwoYearsOfBoardsPassTheirGradesRules) {
    // levelcheck --daily covers ten years; here the grading itself.
    const long long first = eng::daysFromCivil({2027, 1, 1});
    std::set<std::string> equations;
    int days = 0;
    for (long long d = first; d < first + 731; ++d, ++days) {
        const CivilDate date = eng::civilFromDays(d);
        const level::DailyBoard b = level::dailyBoard(date);
        SCOPED_TRACE(eng::dateText(date) + " " + b.level.equation);
        ASSERT_EQ(b.date, date);
        ASSERT_EQ(b.grade, eng::weekdayOf(date));
        ASSERT_EQ(b.likeLevel, level::dailyLikeLevel(b.grade));
        ASSERT_FALSE(b.level.narration);
        const level::DailyCheck c = level::checkDailyBoard(b);
        ASSERT_TRUE(c.faults.empty()) << faults(c);
        // Monday two operators, one more each day to eight on Sunday.
        EXPECT_EQ(c.operators, b.grade + 1);
        EXPECT_EQ(c.operators, level::designedOperators(b.likeLevel));
        EXPECT_EQ(b.level.time, level::designedTime(b.likeLevel));
        EXPECT_GE(c.solutions, 1);
        EXPECT_LE(c.solutions, b.maxSolutions);
        EXPECT_EQ(b.maxSolutions, b.grade >= 4 ? 1 : level::allowedSolutions(b.likeLevel));
        if (b.grade >= 4) {
            EXPECT_EQ(c.solutions, 1);
        }
        EXPECT_FALSE(b.fallback);
        equations.insert(b.level.equation);
    }
    // The seed is the date: the days do not repeat each other.
    EXPECT_GE(equations.size(), static_cast<size_t>(days - 5));
}

TEST(DailyBoard, LikeLevelsRiseThroughTheWeek) {
    int previous = 0;
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const int like = level::dailyLikeLevel(weekday);
        EXPECT_GT(like, previous);
        EXPECT_GE(like, 11);
        EXPECT_LE(like, level::kMaxLevels);
        previous = like;
    }
    // Sunday's is one of the late levels, with their eight operators.
    EXPECT_GE(level::dailyLikeLevel(7), 71);
    EXPECT_EQ(level::designedOperators(level::dailyLikeLevel(7)), 8);
}

TEST(DailyBoard, SameDateSameBoard) {
    for (const CivilDate date : {CivilDate{2027, 1, 2}, CivilDate{2031, 7, 15}, CivilDate{2100, 2, 28}}) {
        EXPECT_EQ(level::dailyBoardText(level::dailyBoard(date)),
                  level::dailyBoardText(level::dailyBoard(date)));
    }
    EXPECT_NE(level::dailyBoard({2027, 1, 2}).level.equation, level::dailyBoard({2027, 1, 9}).level.equation);
}

TEST(DailyBoard, BoardsOfAReleasedWeekStayAsTheyWere) {
    // Players compare a day's board with each other, so a new version must make
    // the same boards: any change to the generator or the designer's shared code
    // that moves these has changed every day's puzzle.
    const struct {
        CivilDate date;
        const char* text;
    } cases[] = {
        {{2027, 1, 4}, R"({"equation": "6x9-5", "lines": [1, 1], "time": 70, "narration": false})"},
        {{2027, 1, 5}, R"({"equation": "2+8x4-10", "lines": [2, 1], "time": 100, "narration": false})"},
        {{2027, 1, 6}, R"({"equation": "5x2+6-11x12", "lines": [2, 1, 1], "time": 110, "narration": false})"},
        {{2027, 1, 7},
         R"({"equation": "11+2x8-2+6-8", "lines": [1, 2, 2], "time": 140, "narration": false})"},
        {{2027, 1, 8},
         R"({"equation": "6/3+10+10x13-3+11", "lines": [2, 2, 1, 1], "time": 180, "narration": false})"},
        {{2027, 1, 9},
         R"({"equation": "15+8.5/47x50x25+25+3-2.5", "lines": [2, 1, 1, 2, 1], "time": 200, "narration": false})"},
        {{2027, 1, 10},
         R"({"equation": "6.5x2+3-12.5x48+41-31-6.5-46", "lines": [2, 2, 1, 2, 1], "time": 230, "narration": false})"},
    };
    for (const auto& c : cases) EXPECT_EQ(level::dailyBoardText(level::dailyBoard(c.date)), c.text);
}

TEST(DailyBoard, TextIsAnEntryTheLevelsFileLoads) {
    for (const CivilDate date : {CivilDate{2027, 3, 1}, CivilDate{2027, 3, 7}}) {
        const level::DailyBoard b = level::dailyBoard(date);
        const std::string file = "{\"levels\": [\n  " + level::dailyBoardText(b) + "\n]}\n";
        const level::LevelSet set = level::parseLevels(file, "daily.json");
        ASSERT_EQ(set.levels.size(), 1u);
        EXPECT_EQ(set.levels[0].equation, b.level.equation);
        EXPECT_EQ(set.levels[0].lines, b.level.lines);
        EXPECT_EQ(set.levels[0].time, b.level.time);
        EXPECT_FALSE(set.levels[0].narration);
    }
}

TEST(DailyBoard, StandByBoardsPassEveryGradesRules) {
    // Monday 2000-01-03 onwards: one date for each weekday.
    for (int grade = 1; grade <= 7; ++grade) {
        level::DailyBoard b = level::dailyBoard(CivilDate{2000, 1, 2 + grade});
        ASSERT_EQ(b.grade, grade);
        b.level = level::dailyStandBy(grade);
        const level::DailyCheck c = level::checkDailyBoard(b);
        EXPECT_TRUE(c.faults.empty()) << grade << ": " << faults(c);
        EXPECT_EQ(c.operators, grade + 1);
        EXPECT_EQ(b.level.time, level::designedTime(b.likeLevel));
    }
}

// Draws that always give the lowest value: every proposal is 2+2+2..., which no
// grade's taste takes.
class LowestDraws : public level::DesignDraws {
public:
    int uniform(int lo, int) override { return lo; }
};

TEST(DailyBoard, ADayWithNoPassingProposalGetsItsGradesStandByBoard) {
    for (int grade = 1; grade <= 7; ++grade) {
        LowestDraws draws;
        const CivilDate date{2027, 1, 3 + grade};
        const level::DailyBoard b = level::dailyBoard(date, draws);
        EXPECT_TRUE(b.fallback);
        EXPECT_EQ(b.grade, grade);
        EXPECT_EQ(b.level.equation, level::dailyStandBy(grade).equation);
        EXPECT_TRUE(level::checkDailyBoard(b).faults.empty()) << faults(level::checkDailyBoard(b));
    }
}

TEST(DailyBoard, CheckNamesEachBrokenRule) {
    const struct {
        int weekday;  // 2027-01-04 is a Monday
        const char* equation;
        std::vector<int> lines;
        bool narration;
        const char* fault;
    } cases[] = {
        {4, "2+2x2+1-1", {1, 2, 1}, false, "at most 1"},  // 2+2 and 2x2 both reach it
        {1, "2+2x1", {2}, false, "at most 3"},            // + / x / ... four ways to 4
        {1, "2-2", {1}, false, "the target is 0"},
        {1, "1/3x3", {2}, false, "hidden rounding"},  // 0.333.. on the way
        {1, "123456+1", {1}, false, "longer than a box holds"},
        {1, "999.5+1", {1}, false, "longer than a box holds"},  // the target 1000.5
        {1, "2+3", {2}, false, "pieces"},                       // board and equation disagree
        {1, "6x3-4", {2}, true, "narration"},
        {1, "16777216+1", {1}, false, "not its exact value"},  // 2^24 + 1 rounds in float
    };
    for (const auto& c : cases) {
        level::DailyBoard b = level::dailyBoard(CivilDate{2027, 1, 3 + c.weekday});
        ASSERT_EQ(b.grade, c.weekday);
        b.level = level::LevelData{c.equation, c.lines, 60, c.narration};
        const level::DailyCheck check = level::checkDailyBoard(b);
        EXPECT_TRUE(hasFault(check, c.fault)) << c.equation << ": " << faults(check);
    }
    // A half shows exactly: 7/2 is 3.5 with no rounding hidden.
    level::DailyBoard b = level::dailyBoard(CivilDate{2027, 1, 4});
    b.level = level::LevelData{"7/2x3", {2}, 60, false};
    EXPECT_TRUE(level::checkDailyBoard(b).faults.empty()) << faults(level::checkDailyBoard(b));
}

}  // namespace
