// The designer's shared proposals and the fast solution count behind them.
#include "level/level_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/equation.h"
#include "board/rules.h"
#include "engine/number_text.h"
#include "engine/random.h"
#include "level/level_rules.h"

namespace {

// Draws from the engine's seeded generator, for proposals the tests can repeat.
class TestDraws : public level::DesignDraws {
public:
    explicit TestDraws(uint64_t seed) : rng_(seed) {}
    int uniform(int lo, int hi) override { return lo + static_cast<int>(rng_.next() % (hi - lo + 1u)); }

private:
    eng::Random rng_;
};

// Every one of the 4^tiles codes through the board's own evaluation.
long long bruteForceSolutions(const board::Equation& e, const std::vector<int>& lines, float target) {
    size_t tiles = 0;
    for (int kind : lines) tiles += static_cast<size_t>(board::tilesOf(kind));
    long long found = 0;
    for (long long choice = 0; choice < (1ll << (2 * tiles)); ++choice) {
        std::vector<int> codes;
        for (size_t i = 0; i < tiles; ++i) codes.push_back(1 + static_cast<int>((choice >> (2 * i)) & 3));
        if (level::evaluateBoard(e, lines, codes) == target) ++found;
    }
    return found;
}

TEST(LevelDesign, SolutionCountAgreesWithEveryChoiceAndStopsPastItsLimit) {
    // Random boards with small numbers (where many choices coincide), and boards
    // whose lines have more or fewer tiles than the equation has operators.
    eng::Random rng(7);
    struct Board {
        std::string equation;
        std::vector<int> lines;
    };
    std::vector<Board> boards = {{"2+2", {1, 1}}, {"2+2x2", {1}}, {"4-2x2", {2, 2}}, {"3", {1}}};
    for (int i = 0; i < 150; ++i) {
        Board b;
        const int ops = 1 + static_cast<int>(rng.next() % 6);
        b.equation = std::to_string(1 + rng.next() % 4);
        for (int k = 0; k < ops; ++k)
            b.equation += std::string(1, "+-x/"[rng.next() % 4]) + std::to_string(rng.next() % 4);
        for (int left = ops; left > 0;) {
            const int kind = left >= 2 && rng.next() % 2 ? 2 : 1;
            b.lines.push_back(kind);
            left -= kind;
        }
        boards.push_back(b);
    }
    for (const Board& b : boards) {
        SCOPED_TRACE(b.equation);
        const board::Equation e = board::parseEquation(b.equation);
        const float target = board::leftToRightTotal(e);
        const long long all = bruteForceSolutions(e, b.lines, target);
        EXPECT_EQ(level::countSolutions(e, b.lines, target), all);
        for (long long limit : {0ll, 1ll, 2ll, 3ll, 17ll}) {
            EXPECT_EQ(level::countSolutions(e, b.lines, target, limit), all > limit ? limit + 1 : all)
                << limit;
        }
    }
}

TEST(LevelDesign, ProposalsStayOnTheirStretchsGrid) {
    for (int n : {2, 9, 15, 25, 30, 40, 45, 56, 66, 76, 80}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const level::DesignTier& t = level::designTier(n);
        ASSERT_TRUE(n >= t.first && n <= t.last);
        const int ops = level::designedOperators(n);
        EXPECT_TRUE(ops >= t.minOps && ops <= t.maxOps);
        TestDraws draws(static_cast<uint64_t>(n));
        int made = 0;
        for (int i = 0; i < 300; ++i) {
            std::string eq;
            board::Equation proposed;
            if (!level::proposeEquation(draws, t, n, ops, &eq, &proposed)) continue;
            ++made;
            // The equation handed back is the text as the board reads it, and the
            // text writes each number as the game's number text does.
            const board::Equation read = board::parseEquation(eq);
            ASSERT_EQ(proposed.numbers, read.numbers) << eq;
            ASSERT_EQ(proposed.ops, read.ops) << eq;
            std::string rewritten = eng::numberText(read.numbers[0], eng::NumberFormat{'.'});
            for (size_t k = 0; k < read.ops.size(); ++k) {
                rewritten += read.ops[k] + eng::numberText(read.numbers[k + 1], eng::NumberFormat{'.'});
            }
            ASSERT_EQ(rewritten, eq);
            const std::vector<int> lines = level::proposeLines(draws, t, ops);
            const level::LevelData d{eq, lines, level::designedTime(n), false};
            ASSERT_EQ(level::boardFault(d), "") << eq;
            ASSERT_LE(lines.size(), static_cast<size_t>(level::kMaxLines));
            if (!t.kind2) {
                for (int k : lines) EXPECT_EQ(k, 1);
            }
            const board::Equation e = board::parseEquation(eq);
            ASSERT_EQ(e.ops.size(), static_cast<size_t>(ops));
            for (size_t k = 1; k < e.numbers.size(); ++k) {
                const float x = e.numbers[k];
                const bool whole = x >= t.minNumber && x <= t.maxNumber && x == std::floor(x);
                const bool half = t.halves && x - 0.5f == std::floor(x) && x <= t.maxNumber / 4 + 0.5f;
                EXPECT_TRUE(whole || half) << eq;
            }
            std::vector<float> running;
            level::evaluateBoard(e, lines, board::designedOperators(e), &running);
            for (size_t k = 0; k < running.size(); ++k) {
                EXPECT_TRUE(level::onDesignGrid(running[k], t.halves)) << eq;
                EXPECT_GT(running[k], 0.0f) << eq;
                EXPECT_LE(running[k], t.cap) << eq;
                if (e.ops[k] == "/") {
                    EXPECT_NE(running[k], 1.0f) << eq;
                }
            }
        }
        EXPECT_GT(made, 100);
    }
}

// Draws that always give the lowest value: one-tile lines only, never a layout
// that fits the screen for a long board.
class LowestDraws : public level::DesignDraws {
public:
    int uniform(int lo, int) override { return lo; }
};

TEST(LevelDesign, LinesFitTheScreenEvenWhenTheDrawsNeverDo) {
    for (int n : {2, 15, 25, 30, 40, 56, 66, 76}) {
        LowestDraws draws;
        const level::DesignTier& t = level::designTier(n);
        const int ops = level::designedOperators(n);
        const std::vector<int> lines = level::proposeLines(draws, t, ops);
        SCOPED_TRACE("level " + std::to_string(n));
        int tiles = 0;
        for (int k : lines) tiles += k;
        EXPECT_EQ(tiles, ops);
        EXPECT_LE(lines.size(), static_cast<size_t>(level::kMaxLines));
        const bool has1 = std::count(lines.begin(), lines.end(), 1) > 0;
        const bool has2 = std::count(lines.begin(), lines.end(), 2) > 0;
        if (t.kind2 && ops >= 3) {
            EXPECT_TRUE(has1 && has2);
        }
        if (!t.kind2) {
            EXPECT_FALSE(has2);
        }
    }
}

TEST(LevelDesign, TimeAllowanceFollowsTheRamp) {
    // 60 s for the first ten levels, then 10 s for every 70/18 levels, rounded.
    for (int n = 1; n <= 80; ++n) {
        const int expected = n <= 10 ? 60 : 60 + static_cast<int>(std::lround((n - 10) * 18.0 / 70.0)) * 10;
        EXPECT_EQ(level::designedTime(n), expected) << n;
    }
    EXPECT_EQ(level::designedTime(80), 240);
}

TEST(LevelDesign, GridTable) {
    const struct {
        float v;
        bool halves;
        bool on;
    } cases[] = {
        {3.0f, false, true},  {3.5f, false, false},     {3.5f, true, true},  {3.25f, true, false},
        {-7.0f, false, true}, {0.0f, false, true},      {1e9f, false, true}, {INFINITY, false, false},
        {NAN, true, false},   {8388607.5f, true, true}, {0.1f, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(level::onDesignGrid(c.v, c.halves), c.on) << c.v << " " << c.halves;
}

TEST(LevelDesign, TasteRejectsWhatTheDesignerWouldNot) {
    const struct {
        int level;
        const char* equation;
        std::vector<int> lines;
        bool tasteful;
        const char* why;
    } cases[] = {
        {15, "6x3-4", {2}, true, "x and two kinds"},
        {15, "6+3-4", {2}, false, "no x or /"},
        {15, "6x3x4", {2}, false, "one kind only"},
        {15, "9x3-18", {2}, false, "the target 9 is on the board"},
        {25, "2+3x4-5", {1, 2}, true, "precedence differs"},
        {25, "2x3+4x1", {1, 2}, false, "precedence gives the same"},
        {15, "2-3x4", {2}, false, "negative target"},
        {15, "500x3-4", {2}, false, "target 1000 or more"},
        {45, "8+3x4-5", {2, 1}, true, "three kinds"},
        {45, "8+3x4+5", {2, 1}, false, "two kinds"},
        {66, "8.5x4-3/2+1", {1, 2, 1}, true, "two x or / and a half"},
        {66, "8x4-3/2+1", {1, 2, 1}, false, "no half"},
        {66, "8.5x4-3+2+1", {1, 2, 1}, false, "one x or /"},
        {66, "7.5x3-4+9x2", {2, 2}, true, "a half target on the half grid"},
    };
    for (const auto& c : cases) {
        const level::LevelData d{c.equation, c.lines, 60, false};
        EXPECT_EQ(level::tasteful(c.level, d), c.tasteful) << c.equation << ": " << c.why;
    }
}

}  // namespace
