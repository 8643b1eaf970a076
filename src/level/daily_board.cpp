#include "level/daily_board.h"

#include <cstdint>

#include "board/equation.h"
#include "board/rules.h"
#include "engine/number_text.h"
#include "level/level_design.h"
#include "level/level_rules.h"

namespace level {
namespace {

// Monday .. Sunday: 2, 3, 4, 5, 6, 7 and 8 operators.
constexpr int kLikeLevels[8] = {0, 15, 25, 30, 40, 56, 66, 76};

// How many proposals a day makes before it settles for the stand-by board.
constexpr int kAttempts = 1000;

// Boards that pass every rule for their grade, used only when no proposal of a day
// passes: the generator's own boards of 2000-01-03 .. 2000-01-09 (the tests check
// that each still passes).
// clang-format off
const LevelData kStandBy[8] = {
    {},
    {"4+2/2", {2}, 70, false},
    {"8+2/5+5", {2, 1}, 100, false},
    {"6+8+8/2x4", {1, 2, 1}, 110, false},
    {"5+9+6x2-5x5", {1, 2, 2}, 140, false},
    {"17-3+7-16x12x7+2", {1, 1, 1, 1, 2}, 180, false},
    {"44-42x7.5+35+25x6.5-5.5/2", {1, 1, 2, 2, 1}, 200, false},
    {"10.5-3.5+39+38/24x21+46+27-3.5", {2, 2, 1, 2, 1}, 230, false},
};
// clang-format on

// The day's own random draws: splitmix64 on 64-bit integers, the same on every
// compiler and library, with range draws made here rather than by a library's
// distributions (whose sequences differ between standard libraries).
class DayDraws : public DesignDraws {
public:
    explicit DayDraws(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    int uniform(int lo, int hi) override {
        // Rejection keeps every value equally likely: draws past the last whole
        // multiple of the range are thrown back.
        const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        uint64_t x = next();
        while (x >= limit) x = next();
        return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(x % range));
    }

private:
    uint64_t state_;
};

std::string text(float v) { return eng::numberText(v, eng::NumberFormat{'.'}); }

// What checkDailyBoard asks of a proposal, asked the quick way (no text, no second
// count), for boards the designer's proposals make: every number and running
// value of the designed chain on the half grid, above 0 and below 1000. Such a
// value is exact in float (no rounding lands on the grid: a quotient off it is at
// least 1/100 away) and in one-decimal text, and at most "999.5" long; the target,
// the last of them, is finite and not 0. The lines are the proposal's own, which
// fit the equation. levelcheck --daily and the tests hold the two to agree.
bool passesQuickly(const board::Equation& e, const std::vector<int>& lines) {
    size_t tiles = 0;
    for (int kind : lines) tiles += static_cast<size_t>(board::tilesOf(kind));
    if (lines.size() > static_cast<size_t>(kMaxLines) || tiles != e.ops.size()) return false;
    auto fits = [](float v) { return onDesignGrid(v, true) && v > 0.0f && v < 1000.0f; };
    float v = e.numbers[0];
    if (!fits(v)) return false;
    for (size_t i = 0; i < e.ops.size(); ++i) {
        if (!fits(e.numbers[i + 1])) return false;
        v = board::applyOperator(board::operatorCode(e.ops[i]), v, e.numbers[i + 1]);
        if (!fits(v)) return false;
    }
    return true;
}

// The day's seed: its day number, apart from every other day's.
uint64_t seedOf(CivilDate date) {
    return static_cast<uint64_t>(daysFromCivil(date)) * 0xD1B54A32D192ED03ull ^ 0x4F70657261746F72ull;
}

}  // namespace

LevelData dailyStandBy(int grade) { return kStandBy[grade >= 1 && grade <= 7 ? grade : 1]; }

int dailyLikeLevel(int weekday) {
    return weekday >= 1 && weekday <= 7 ? kLikeLevels[weekday] : kLikeLevels[1];
}

DailyBoard dailyBoard(CivilDate date) {
    DayDraws draws(seedOf(date));
    return dailyBoard(date, draws);
}

DailyBoard dailyBoard(CivilDate date, DesignDraws& draws) {
    DailyBoard b;
    b.date = date;
    b.grade = weekdayOf(date);
    b.likeLevel = dailyLikeLevel(b.grade);
    b.maxSolutions = b.grade >= 4 ? 1 : allowedSolutions(b.likeLevel);
    const DesignTier& tier = designTier(b.likeLevel);
    const int ops = designedOperators(b.likeLevel);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        LevelData d;
        board::Equation e;
        if (!proposeEquation(draws, tier, b.likeLevel, ops, &d.equation, &e)) continue;
        d.lines = proposeLines(draws, tier, ops);
        d.time = designedTime(b.likeLevel);
        d.narration = false;
        if (!tasteful(b.likeLevel, e)) continue;
        if (!passesQuickly(e, d.lines)) continue;
        // The count last, stopping early: it is the dearest part of the check.
        const long long n = countSolutions(e, d.lines, board::leftToRightTotal(e), b.maxSolutions);
        if (n < 1 || n > b.maxSolutions) continue;
        b.level = d;
        return b;
    }
    b.level = kStandBy[b.grade];
    b.fallback = true;
    return b;
}

std::string dailyBoardText(const DailyBoard& board) { return levelEntryText(board.level); }

DailyCheck checkDailyBoard(const DailyBoard& b) {
    DailyCheck out;
    const LevelCheck c = checkLevel(b.likeLevel, b.level);
    out.faults = c.faults;
    out.solutions = c.solutions;
    out.target = c.target;
    out.operators = c.operators;
    if (!boardFault(b.level).empty()) return out;

    if (b.maxSolutions < 1 || (b.grade >= 4 && b.maxSolutions != 1)) {
        out.faults.push_back("allows " + std::to_string(b.maxSolutions) +
                             " solutions; from Thursday on exactly 1");
    }
    if (c.solutions > b.maxSolutions) {
        out.faults.push_back(std::to_string(c.solutions) + " operator choices reach the target; at most " +
                             std::to_string(b.maxSolutions));
    }

    // The designed chain once more in double: a running value that differs is
    // one float had to round.
    const board::Equation e = board::parseEquation(b.level.equation);
    std::vector<float> running;
    evaluateBoard(e, b.level.lines, board::designedOperators(e), &running);
    double exact = e.numbers[0];
    for (size_t i = 0; i < e.ops.size() && i < running.size(); ++i) {
        const double x = e.numbers[i + 1];
        switch (board::operatorCode(e.ops[i])) {
            case board::kPlus:
                exact += x;
                break;
            case board::kMinus:
                exact -= x;
                break;
            case board::kMultiply:
                exact *= x;
                break;
            default:
                exact /= x;
                break;
        }
        if (static_cast<double>(running[i]) != exact) {
            out.faults.push_back("operator " + std::to_string(i + 1) + " (" + e.ops[i] + ") gives " +
                                 text(running[i]) + " in 32-bit float, not its exact value");
            break;
        }
    }

    auto fits = [&](float v, const std::string& what) {
        const std::string shown = eng::oneDecimalText(v, eng::NumberFormat{'.'});
        if (shown.size() > kBoxCharacters) {
            out.faults.push_back(what + " " + shown + " is longer than a box holds");
        }
    };
    for (size_t i = 0; i < e.numbers.size(); ++i) fits(e.numbers[i], "number " + std::to_string(i + 1));
    for (size_t i = 0; i < running.size(); ++i)
        fits(running[i], "the value after operator " + std::to_string(i + 1));
    fits(c.target, "the target");
    return out;
}

}  // namespace level
