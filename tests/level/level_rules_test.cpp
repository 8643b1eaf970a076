// The level checker's rules, on small hand-made levels, and the shipped levels.
#include "level/level_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/equation.h"

namespace {

level::LevelData makeLevel(const char* equation, std::vector<int> lines, bool narration = false) {
    return level::LevelData{equation, std::move(lines), 60, narration};
}

bool hasFault(const level::LevelCheck& c, const std::string& part) {
    return std::any_of(c.faults.begin(), c.faults.end(),
                       [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

std::string faults(const level::LevelCheck& c) {
    std::string all;
    for (const std::string& f : c.faults) all += f + "; ";
    return all;
}

TEST(LevelRules, BoardEvaluationRunsLineByLineLikeTheResultBoxes) {
    board::Equation e = board::parseEquation("6+2x5-1");
    std::vector<float> running;
    // Kind 2 first (cloud 8, line 40), then kind 1 (39).
    EXPECT_EQ(level::evaluateBoard(e, {2, 1}, {1, 3, 2}, &running), 39.0f);
    EXPECT_EQ(running, (std::vector<float>{8, 40, 39}));
    // Kind 1 first (12), then kind 2 (cloud 17, line 17 / 1).
    EXPECT_EQ(level::evaluateBoard(e, {1, 2}, {3, 1, 4}, &running), 17.0f);
    EXPECT_EQ(running, (std::vector<float>{12, 17, 17}));
}

TEST(LevelRules, SolutionCountMatchesEveryOperatorChoiceOfTheEquation) {
    // Brute force through the equation text itself: build each of the 4^k
    // equations and take its left-to-right total.
    const std::pair<const char*, std::vector<int>> boards[] = {{"8x3-4/2", {1, 1, 1}},
                                                               {"8x3-4/2", {1, 2}},
                                                               {"2+2", {1}},
                                                               {"6+2x5-1", {2, 1}},
                                                               {"2.5x3+1.5-4", {2, 1}}};
    for (const auto& [equation, lines] : boards) {
        SCOPED_TRACE(equation);
        board::Equation e = board::parseEquation(equation);
        float target = board::leftToRightTotal(e);
        size_t k = e.ops.size();
        long long expected = 0;
        for (int choice = 0; choice < (1 << (2 * k)); ++choice) {
            std::string text;
            for (size_t i = 0; i <= k; ++i) {
                text += std::to_string(e.numbers[i]);
                if (i < k) text += "+-x/"[(choice >> (2 * i)) & 3];
            }
            if (board::leftToRightTotal(board::parseEquation(text)) == target) ++expected;
        }
        EXPECT_EQ(level::countSolutions(e, lines, target), expected);
    }
    EXPECT_EQ(level::countSolutions(board::parseEquation("2+2"), {1}, 4.0f), 2);  // 2+2 and 2x2
}

TEST(LevelRules, PrecedenceReading) {
    const std::pair<const char*, float> cases[] = {{"2+3x4", 14}, {"8x3-4/2", 22}, {"10-2-3", 5},
                                                   {"12/2/3", 2}, {"2-3x4+1", -9}, {"7", 7}};
    for (const auto& [equation, value] : cases) {
        SCOPED_TRACE(equation);
        EXPECT_EQ(level::precedenceValue(board::parseEquation(equation)), value);
    }
    EXPECT_TRUE(level::checkLevel(20, makeLevel("2+3x4", {1, 1})).precedenceDiffers);
    EXPECT_FALSE(level::checkLevel(20, makeLevel("2x3+4", {1, 1})).precedenceDiffers);
}

TEST(LevelRules, AmbiguityLimitsGrowWithTheLevelNumber) {
    // "2+2" is also reached by 2x2: fine early, too many from level 31.
    EXPECT_TRUE(level::checkLevel(30, makeLevel("2+2", {1})).faults.empty());
    level::LevelCheck late = level::checkLevel(31, makeLevel("2+2", {1}));
    EXPECT_EQ(late.solutions, 2);
    EXPECT_TRUE(hasFault(late, "2 operator choices reach the target; from level 31 on exactly 1"))
        << faults(late);

    // "2x2x1" has four solutions: allowed up to level 10, not from level 11.
    EXPECT_TRUE(level::checkLevel(10, makeLevel("2x2x1", {2})).faults.empty());
    level::LevelCheck mid = level::checkLevel(11, makeLevel("2x2x1", {2}));
    EXPECT_EQ(mid.solutions, 4);
    EXPECT_TRUE(hasFault(mid, "from level 11 on at most 3")) << faults(mid);

    level::LevelCheck unique = level::checkLevel(31, makeLevel("6+2x5-1", {2, 1}));
    EXPECT_EQ(unique.solutions, 1);
    EXPECT_TRUE(unique.faults.empty()) << faults(unique);
}

TEST(LevelRules, DesignedSolutionMustShowItsExactValue) {
    // 1/4 = 0.25 shows as 0.2: the player would see a rounded running result.
    level::LevelCheck quarter = level::checkLevel(5, makeLevel("1/4+1", {1, 1}));
    EXPECT_TRUE(hasFault(
        quarter, "operator 1 (/) of the designed solution gives 0.25, shown as 0.2 (hidden rounding)"))
        << faults(quarter);
    // Halves are exact in one-decimal text.
    EXPECT_TRUE(level::checkLevel(5, makeLevel("5/2x3", {1, 1})).faults.empty());
    // A cloud value on a kind-2 line counts too: 1/3 shows as 0.3.
    level::LevelCheck third = level::checkLevel(5, makeLevel("1/3x3", {2}));
    EXPECT_TRUE(hasFault(third, "operator 1 (/)")) << faults(third);
}

TEST(LevelRules, TargetMustBeFiniteAndNotZero) {
    level::LevelCheck zero = level::checkLevel(5, makeLevel("2-2", {1}));
    EXPECT_TRUE(hasFault(zero, "the target is 0")) << faults(zero);

    level::LevelCheck byZero = level::checkLevel(5, makeLevel("3+2/0", {1, 1}));
    EXPECT_TRUE(hasFault(byZero, "operator 2 (/) of the designed solution divides by zero"))
        << faults(byZero);
    EXPECT_TRUE(hasFault(byZero, "the target Infinity is not finite")) << faults(byZero);

    // 0/0 divides by zero as well, even though its result is NaN rather than infinity.
    level::LevelCheck nan = level::checkLevel(5, makeLevel("0/0+1", {2}));
    EXPECT_TRUE(hasFault(nan, "operator 1 (/) of the designed solution divides by zero")) << faults(nan);
    EXPECT_TRUE(hasFault(nan, "the target NaN is not finite")) << faults(nan);
}

TEST(LevelRules, NarrationMarksLevelOneOnly) {
    EXPECT_TRUE(level::checkLevel(1, makeLevel("3+2", {1}, true)).faults.empty());
    EXPECT_TRUE(
        hasFault(level::checkLevel(1, makeLevel("3+2", {1}, false)), "level 1 must carry the narration"));
    EXPECT_TRUE(
        hasFault(level::checkLevel(2, makeLevel("3+2", {1}, true)), "only level 1 carries the narration"));
}

TEST(LevelRules, BoardFaultsAreReportedNotEvaluated) {
    level::LevelCheck c = level::checkLevel(5, makeLevel("3+2", {2}));
    EXPECT_TRUE(hasFault(c, "the equation has 2 pieces but the board needs 3")) << faults(c);
    level::LevelCheck six = level::checkLevel(5, makeLevel("2+1+1+1+1+1+1", {1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(hasFault(six, "6 lines; a board has at most 5")) << faults(six);
    level::LevelCheck hex = level::checkLevel(5, makeLevel("3+0X10", {1}));
    EXPECT_TRUE(hasFault(hex, "piece 2 of the equation, \"0X10\", is not a number")) << faults(hex);
}

TEST(LevelRules, TableShowsOneRowPerLevel) {
    std::vector<level::LevelCheck> checks = {level::checkLevel(1, makeLevel("3+2", {1}, true)),
                                             level::checkLevel(2, makeLevel("2-2", {1}))};
    std::string table = level::formatTable(checks);
    EXPECT_NE(table.find("| level | operators | lines | target | solutions | precedence differs | status |"),
              std::string::npos);
    EXPECT_NE(table.find("| 1 | 1 | 1 | 5 | 1 | no | ok |"), std::string::npos) << table;
    EXPECT_NE(table.find("| 2 | 1 | 1 | 0 | 1 | no | FAIL: the target is 0 |"), std::string::npos) << table;
}

TEST(LevelRules, ShippedLevelsLoadAndPass) {
    level::LevelSet set = level::loadLevels(std::string(OI_SOURCE_DIR) + "/assets/levels.json");
    ASSERT_EQ(set.levels.size(), 80u);
    for (const level::LevelCheck& c : level::checkLevels(set)) {
        SCOPED_TRACE("level " + std::to_string(c.number));
        EXPECT_TRUE(c.faults.empty()) << faults(c);
        EXPECT_LE(c.lines.size(), 5u);
        if (c.number >= 31) {
            EXPECT_EQ(c.solutions, 1);
        }
    }
    EXPECT_EQ(set.levels.front().equation, "3+2");
    EXPECT_TRUE(set.levels.front().narration);
    // The ramp ends on six to eight operators.
    for (size_t n = 61; n <= 80; ++n) {
        size_t ops = board::parseEquation(set.levels[n - 1].equation).ops.size();
        EXPECT_GE(ops, 6u);
        EXPECT_LE(ops, 8u);
    }
}

}  // namespace
