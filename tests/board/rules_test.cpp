// The puzzle's rules on their own: no scene, no world.
#include "board/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "board/equation.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal to the bit, not-a-number included.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

struct RulesCase {
    const char* equation;
    std::vector<int> kinds;
    std::vector<int> operators;
    std::vector<board::LineValue> lines;
    float target;
};

using board::kDivide;
using board::kMinus;
using board::kMultiply;
using board::kNoOperator;
using board::kPlus;

TEST(Rules, EvaluatesEveryLineFromThePreviousResultAndTheTarget) {
    const RulesCase cases[] = {
        // A two-number line first (cloud 8, line 40), then a one-number line.
        {"6+2x5-1", {2, 1}, {kPlus, kMultiply, kMinus}, {{8, 40}, {39, 39}}, 39},
        // Other operators on the same numbers: the target stays the equation's own.
        {"6+2x5-1", {1, 2}, {kMultiply, kPlus, kDivide}, {{12, 12}, {17, 17}}, 39},
        // A board with a tile more than the equation: the extra tile is left out.
        {"3+2", {2}, {kPlus}, {{5, 5}}, 5},
        {"2+3-1", {1, 1}, {kPlus}, {{5, 5}, {5, 5}}, 4},
        // A blank tile gives 0 and the chain goes on from there.
        {"4+1-2", {1, 1}, {kNoOperator, kMinus}, {{0, 0}, {-2, -2}}, 3},
        // Exact values pass from line to line: a third times 3 is 1 again.
        {"1/3x3", {1, 1}, {kDivide, kMultiply}, {{1.0f / 3.0f, 1.0f / 3.0f}, {1, 1}}, 1},
        {"8/0", {1}, {kDivide}, {{kInf, kInf}}, kInf},
        {"0/0+1", {2}, {kDivide, kPlus}, {{kNaN, kNaN}}, kNaN},
        // 32-bit all the way: 16777216 + 1 is not a float.
        {"16777216+1", {1}, {kPlus}, {{16777216, 16777216}}, 16777216},
        {"5", {}, {}, {}, 5},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.equation);
        const board::Evaluation v = board::evaluate(board::parseEquation(c.equation), c.kinds, c.operators);
        ASSERT_EQ(v.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(same(v.lines[i].cloud, c.lines[i].cloud)) << v.lines[i].cloud;
            EXPECT_TRUE(same(v.lines[i].result, c.lines[i].result)) << v.lines[i].result;
        }
        EXPECT_TRUE(same(v.target, c.target)) << v.target;
    }
}

TEST(Rules, TheDesignedOperatorsReachTheTargetOnEveryBoardThatFits) {
    const std::pair<const char*, std::vector<int>> boards[] = {
        {"8x3-4/2", {1, 1, 1}}, {"8x3-4/2", {1, 2}}, {"8x3-4/2", {2, 1}}, {"2.5x3+1.5-4/0.5", {2, 2}}};
    for (const auto& [equation, kinds] : boards) {
        SCOPED_TRACE(equation);
        const board::Equation e = board::parseEquation(equation);
        const board::Evaluation v = board::evaluate(e, kinds, board::designedOperators(e));
        ASSERT_EQ(v.lines.size(), kinds.size());
        EXPECT_EQ(v.lines.back().result, v.target);
        EXPECT_EQ(v.target, board::leftToRightTotal(e));
    }
}

TEST(Rules, ALineIsItsTilesInOrder) {
    const board::Tile two[] = {{kMinus, 3}, {kMultiply, 4}};
    const board::LineValue line = board::evaluateLine(10, two);
    EXPECT_EQ(line.cloud, 7);
    EXPECT_EQ(line.result, 28);
    const board::LineValue none = board::evaluateLine(10, {});
    EXPECT_EQ(none.cloud, 10);
    EXPECT_EQ(none.result, 10);
    EXPECT_EQ(board::tilesOf(board::kOneNumberLine), 1);
    EXPECT_EQ(board::tilesOf(board::kTwoNumberLine), 2);
}

TEST(Rules, DesignedOperatorsAreTheEquationsOwnInOrder) {
    EXPECT_EQ(board::designedOperators(board::parseEquation("1+2-3x4/5")),
              (std::vector<int>{kPlus, kMinus, kMultiply, kDivide}));
    EXPECT_TRUE(board::designedOperators(board::parseEquation("7")).empty());
}

}  // namespace
