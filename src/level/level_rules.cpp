#include "level/level_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/number_text.h"

namespace level {
namespace {

std::string text(float v) { return eng::numberText(v, eng::NumberFormat{'.'}); }

// The board's last result, or the first number of a board with no lines.
float boardResult(const board::Equation& e, const board::Evaluation& v) {
    // The last line's result is the board's result, so the order of the lines matters.
    if (!v.lines.empty()) return v.lines.back().result;
    return e.numbers.empty() ? 0.0f : e.numbers[0];
}

}  // namespace

float evaluateBoard(const board::Equation& e, const std::vector<int>& lines, const std::vector<int>& codes,
                    std::vector<float>* running) {
    const board::Evaluation v = board::evaluate(e, lines, codes);
    if (running) {
        running->clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            // A two-number line holds two operators and gives two values, its cloud first. This
            // keeps running[i] in step with the i-th operator, which checkLevel relies on when it
            // indexes the design and the numbers.
            if (lines[i] == board::kTwoNumberLine) running->push_back(v.lines[i].cloud);
            running->push_back(v.lines[i].result);
        }
    }
    return boardResult(e, v);
}

namespace {

// The choices from tile `i` on, the running value `v` after the tiles before it.
// The board works its tiles as one chain (each line starts from the previous
// line's exact result), so choices sharing a beginning share its arithmetic.
struct SolutionWalk {
    const board::Equation& e;
    const std::vector<int>& designed;
    size_t tiles;
    float target;
    long long limit;
    long long found = 0;

    bool done() const { return limit >= 0 && found > limit; }
    // How many of the four choices of one tile take `v` with `x` to the target.
    int lastTile(float v, float x) const {
        return (board::applyOperator(board::kPlus, v, x) == target) +
               (board::applyOperator(board::kMinus, v, x) == target) +
               (board::applyOperator(board::kMultiply, v, x) == target) +
               (board::applyOperator(board::kDivide, v, x) == target);
    }
    void walk(size_t i, float v) {
        if (i == tiles) {
            if (v == target) ++found;
            return;
        }
        const float x = e.numbers[i + 1];
        if (i + 1 == tiles) {
            found += lastTile(v, x);
            return;
        }
        // The designed operator first: another choice that also reaches the target
        // is most often a near neighbour of the designed one, so a count with a
        // limit tends to stop early.
        const int first =
            designed[i] >= board::kPlus && designed[i] <= board::kDivide ? designed[i] : board::kPlus;
        if (i + 2 == tiles) {
            // The last two tiles' sixteen choices at once: most of the walk is here.
            const float y = e.numbers[i + 2];
            found += lastTile(board::applyOperator(first, v, x), y);
            for (int code = board::kPlus; code <= board::kDivide; ++code) {
                if (code != first) found += lastTile(board::applyOperator(code, v, x), y);
            }
            return;
        }
        walk(i + 1, board::applyOperator(first, v, x));
        for (int code = board::kPlus; code <= board::kDivide && !done(); ++code) {
            if (code != first) walk(i + 1, board::applyOperator(code, v, x));
        }
    }
};

}  // namespace

long long countSolutions(const board::Equation& e, const std::vector<int>& lines, float target,
                         long long limit) {
    size_t tiles = 0;
    for (int kind : lines) tiles += static_cast<size_t>(board::tilesOf(kind));
    // Tiles past the equation's operators change nothing (the board leaves them
    // out): each of their 4 choices counts the same.
    const size_t active = std::min(tiles, e.ops.size());
    long long copies = 1;
    for (size_t i = active; i < tiles; ++i) copies *= 4;
    if (e.numbers.empty()) return 0.0f == target ? copies : 0;
    const std::vector<int> designed = board::designedOperators(e);
    SolutionWalk w{e, designed, active, target, limit < 0 ? -1 : limit / copies};
    w.walk(0, e.numbers[0]);
    const long long found = w.found * copies;
    return limit >= 0 && found > limit ? limit + 1 : found;
}

// For 2 + 3 x 4, the plus closes the term 2 and starts the term 3, the x makes it 12, and the last
// close gives 14, where left to right gives 20. An equation without numbers makes at() throw.
float precedenceValue(const board::Equation& e) {
    // Sum of terms; each term a run of x and / worked left to right.
    float sum = 0.0f;
    bool first = true;
    int sign = 1;
    float term = e.numbers.at(0);
    auto close = [&] {
        if (first) {
            sum = sign > 0 ? term : -term;
            first = false;
        } else {
            sum = sign > 0 ? sum + term : sum - term;
        }
    };
    for (size_t i = 0; i < e.ops.size(); ++i) {
        int code = board::operatorCode(e.ops[i]);
        float n = e.numbers.at(i + 1);
        if (code == board::kMultiply || code == board::kDivide) {
            term = board::applyOperator(code, term, n);
        } else {
            close();
            sign = code == board::kMinus ? -1 : 1;
            term = n;
        }
    }
    close();
    return sum;
}

// The -1 below level 11 means no limit: it meets neither of checkLevel's two tests on the count.
int allowedSolutions(int levelNumber) {
    if (levelNumber >= 31) return 1;
    if (levelNumber >= 11) return 3;
    return -1;
}

LevelCheck checkLevel(int levelNumber, const LevelData& level) {
    LevelCheck c;
    c.number = levelNumber;
    c.lines = level.lines;

    bool wantNarration = levelNumber == 1;
    if (level.narration != wantNarration) {
        c.faults.push_back(wantNarration ? "level 1 must carry the narration"
                                         : "only level 1 carries the narration");
    }
    // Everything below parses and evaluates the board, so a faulty one stops here, with its
    // operators, target and solutions not worked out.
    std::string fault = boardFault(level);
    if (!fault.empty()) {
        c.faults.push_back(fault);
        return c;
    }

    board::Equation e = board::parseEquation(level.equation);
    c.operators = static_cast<int>(e.ops.size());
    c.target = board::leftToRightTotal(e);

    const std::vector<int> design = board::designedOperators(e);
    std::vector<float> running;
    float result = evaluateBoard(e, level.lines, design, &running);
    // NaN equals nothing, itself included, so a NaN result is reported here even when the target
    // is NaN too.
    if (!(result == c.target)) {
        c.faults.push_back("the board's result " + text(result) +
                           " for the designed operators is not the target " + text(c.target));
    }
    if (!std::isfinite(c.target)) c.faults.push_back("the target " + text(c.target) + " is not finite");
    if (c.target == 0.0f) c.faults.push_back("the target is 0");

    for (size_t i = 0; i < running.size(); ++i) {
        std::string at = "operator " + std::to_string(i + 1) + " (" + e.ops[i] + ")";
        float r = running[i];
        // Tested first, so that a zero divisor is named as the cause whatever value it produced.
        if (design[i] == board::kDivide && e.numbers[i + 1] == 0.0f) {
            c.faults.push_back(at + " of the designed solution divides by zero");
        } else if (!std::isfinite(r)) {
            c.faults.push_back(at + " of the designed solution gives " + text(r));
        } else if (eng::roundToOneDecimal(r) != r) {
            c.faults.push_back(at + " of the designed solution gives " + text(r) + ", shown as " +
                               eng::oneDecimalText(r, eng::NumberFormat{'.'}) + " (hidden rounding)");
        }
    }

    c.solutions = countSolutions(e, level.lines, c.target);
    int allowed = allowedSolutions(levelNumber);
    // From level 31 on, no solution at all fails as well. The looser limit only catches too many:
    // at level 12, 3 choices pass and 4 fail.
    if (allowed == 1 && c.solutions != 1) {
        c.faults.push_back(std::to_string(c.solutions) +
                           " operator choices reach the target; from level 31 on exactly 1");
    } else if (allowed > 1 && c.solutions > allowed) {
        c.faults.push_back(std::to_string(c.solutions) +
                           " operator choices reach the target; from level 11 on at most " +
                           std::to_string(allowed));
    }

    float p = precedenceValue(e);
    // Two NaN values count as agreeing here, which a plain comparison would deny.
    c.precedenceDiffers = !(p == c.target || (std::isnan(p) && std::isnan(c.target)));
    return c;
}

std::vector<LevelCheck> checkLevels(const LevelSet& set) {
    std::vector<LevelCheck> checks;
    for (size_t i = 0; i < set.levels.size(); ++i) {
        // Levels are numbered from 1, so the set's first entry is checked as level 1.
        checks.push_back(checkLevel(static_cast<int>(i + 1), set.levels[i]));
    }
    return checks;
}

// The status shows only a level's first fault, in the order checkLevel found them; the others stay
// in its faults list.
std::string formatTable(const std::vector<LevelCheck>& checks) {
    std::string out = "| level | operators | lines | target | solutions | precedence differs | status |\n";
    out += "|---:|---:|:---|---:|---:|:---|:---|\n";
    for (const LevelCheck& c : checks) {
        std::string lines;
        for (int k : c.lines) lines += (lines.empty() ? "" : " ") + std::to_string(k);
        std::string status = c.faults.empty() ? "ok" : "FAIL: " + c.faults.front();
        out += "| " + std::to_string(c.number) + " | " + std::to_string(c.operators) + " | " + lines + " | " +
               text(c.target) + " | " + std::to_string(c.solutions) + " | " +
               (c.precedenceDiffers ? "yes" : "no") + " | " + status + " |\n";
    }
    return out;
}

}  // namespace level
