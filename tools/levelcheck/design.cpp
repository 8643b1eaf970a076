#include "design.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/equation.h"
#include "board/rules.h"
#include "engine/number_text.h"
#include "level/level_rules.h"
#include "level/levels_file.h"

namespace levelcheck {
namespace {

// What one stretch of the ramp looks like.
struct Tier {
    int first, last;     // level numbers
    int minOps, maxOps;  // operators, rising through the stretch
    int minNumber, maxNumber;
    bool kind2;   // may use two-tile lines
    bool halves;  // pieces such as 2.5 and results on the half grid
    float cap;    // largest running value
};

// clang-format off
const Tier kTiers[] = {
    // levels   ops   numbers  kind 2 halves  cap
    {1, 10,     1, 2, 2, 10,   false, false,  30.0f},
    {11, 20,    2, 3, 2, 10,   true,  false,  100.0f},
    {21, 30,    3, 4, 2, 12,   true,  false,  150.0f},
    {31, 40,    4, 5, 2, 12,   true,  false,  200.0f},
    {41, 50,    4, 5, 2, 20,   true,  false,  400.0f},
    {51, 60,    5, 6, 2, 20,   true,  false,  500.0f},
    {61, 70,    6, 7, 2, 50,   true,  true,   999.0f},
    {71, 80,    7, 8, 2, 50,   true,  true,   999.0f},
};
// clang-format on

const Tier& tierOf(int n) {
    for (const Tier& t : kTiers) {
        if (n >= t.first && n <= t.last) return t;
    }
    return kTiers[0];
}

bool onGrid(float v, bool halves) {
    float scaled = halves ? v * 2.0f : v;
    return std::isfinite(v) && scaled == std::floor(scaled);
}

std::string pieceText(float v) { return eng::numberText(v, eng::NumberFormat{'.'}); }

class Designer {
public:
    explicit Designer(unsigned seed) : rng_(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // Line kinds adding up to `ops` tiles on at most five lines.
    std::vector<int> layout(const Tier& t, int ops) {
        for (;;) {
            std::vector<int> lines;
            int left = ops;
            while (left > 0) {
                int kind = (t.kind2 && left >= 2 && uniform(0, 1) == 1) ? 2 : 1;
                lines.push_back(kind);
                left -= kind;
            }
            if (lines.size() > static_cast<size_t>(level::kMaxLines)) continue;
            bool has1 = std::count(lines.begin(), lines.end(), 1) > 0;
            bool has2 = std::count(lines.begin(), lines.end(), 2) > 0;
            // From the second stretch on, boards mix both kinds where the count allows it.
            bool canMix = ops >= 3 && ops <= 9;
            if (t.kind2 && canMix && !(has1 && has2)) continue;
            if (t.kind2 && ops == 2 && !has2 && uniform(0, 2) != 0) continue;
            return lines;
        }
    }

    float number(const Tier& t) {
        float v = static_cast<float>(uniform(t.minNumber, t.maxNumber));
        if (t.halves && uniform(0, 3) == 0) {
            v = static_cast<float>(uniform(t.minNumber, t.maxNumber / 4)) + 0.5f;  // 2.5 .. 12.5
        }
        return v;
    }

    // One candidate equation with `ops` operators, every step on the tier's grid.
    bool candidate(const Tier& t, int n, int ops, std::string* equation) {
        float v = n <= 10 ? static_cast<float>(uniform(1, t.maxNumber)) : number(t);
        std::string eq = pieceText(v);
        // Gentle start: mostly + and -, then all four alike. By operator code:
        // none, plus, minus, multiply, divide.
        const int weights[] = {0, 4, 3, n <= 3 ? 0 : 2, n <= 5 ? 0 : 1};
        std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
        for (int i = 0; i < ops; ++i) {
            bool placed = false;
            for (int attempt = 0; attempt < 40 && !placed; ++attempt) {
                int code = pick(rng_);
                float x = number(t);
                if (code == board::kDivide) {
                    // Divide by a number that leaves the result on the grid.
                    std::vector<float> fits;
                    for (int d = t.minNumber; d <= t.maxNumber; ++d) {
                        float q = v / static_cast<float>(d);
                        if (q != 1.0f && onGrid(q, t.halves)) fits.push_back(static_cast<float>(d));
                    }
                    if (fits.empty()) continue;
                    x = fits[static_cast<size_t>(uniform(0, static_cast<int>(fits.size()) - 1))];
                }
                float r = board::applyOperator(code, v, x);
                if (!onGrid(r, t.halves) || r <= 0.0f || r > t.cap) continue;
                static const char kOps[] = "?+-x/";
                eq += kOps[code];
                eq += pieceText(x);
                v = r;
                placed = true;
            }
            if (!placed) return false;
        }
        *equation = eq;
        return true;
    }

    // The designer's taste on top of the checker's rules.
    bool tasteful(int n, const Tier& t, const level::LevelData& d, const level::LevelCheck& c) {
        board::Equation e = board::parseEquation(d.equation);
        std::set<std::string> kinds(e.ops.begin(), e.ops.end());
        bool timesOrDivide = kinds.count("x") || kinds.count("/");
        if (!onGrid(c.target, t.halves) || std::fabs(c.target) >= 1000.0f || c.target < 0.0f) return false;
        if (n >= 2 && n <= 10 && c.solutions > 2) return false;
        if (n >= 11 && (!timesOrDivide || kinds.size() < 2)) return false;
        if (n >= 21 && !c.precedenceDiffers) return false;
        if (n >= 41 && kinds.size() < 3) return false;
        long times =
            std::count(e.ops.begin(), e.ops.end(), "x") + std::count(e.ops.begin(), e.ops.end(), "/");
        if (n >= 61 && times < 2) return false;
        if (n >= 2 && n <= 10) {
            // Each early level asks for something other than the one before it.
            if (kinds == lastKinds_) return false;
        }
        if (t.halves) {
            bool half = false;
            for (float v : e.numbers) half = half || v != std::floor(v);
            if (!half) return false;
        }
        for (float v : e.numbers) {
            if (v == c.target) return false;  // the answer should not be on the board already
        }
        if (!used_.insert(d.equation).second) return false;
        lastKinds_ = kinds;
        return true;
    }

    bool design(int n, level::LevelData* out) {
        const Tier& t = tierOf(n);
        int span = t.last - t.first + 1;
        int ops = t.minOps + (n - t.first) * (t.maxOps - t.minOps + 1) / span;
        for (int tries = 0; tries < 200000; ++tries) {
            level::LevelData d;
            if (!candidate(t, n, ops, &d.equation)) continue;
            d.lines = layout(t, ops);
            d.time = n <= 10 ? 60 : 60 + static_cast<int>(std::lround((n - 10) * 18.0 / 70.0)) * 10;
            d.narration = false;
            level::LevelCheck c = level::checkLevel(n, d);
            if (!c.faults.empty() || !tasteful(n, t, d, c)) continue;
            *out = d;
            return true;
        }
        return false;
    }

private:
    std::mt19937 rng_;
    std::set<std::string> used_;
    std::set<std::string> lastKinds_{"+"};
};

}  // namespace

bool designLevels(unsigned seed, std::ostream& out) {
    Designer designer(seed);
    std::vector<level::LevelData> levels;
    // Level 1 teaches the tap: one tile, and the narration explains it.
    levels.push_back(level::LevelData{"3+2", {1}, 60, true});
    for (int n = 2; n <= level::kMaxLevels; ++n) {
        level::LevelData d;
        if (!designer.design(n, &d)) {
            std::cerr << "levelcheck: no candidate found for level " << n << "\n";
            return false;
        }
        levels.push_back(d);
    }
    out << "{\"levels\": [\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const level::LevelData& d = levels[i];
        out << "  {\"equation\": \"" << d.equation << "\", \"lines\": [";
        for (size_t k = 0; k < d.lines.size(); ++k) out << (k ? ", " : "") << d.lines[k];
        out << "], \"time\": " << d.time << ", \"narration\": " << (d.narration ? "true" : "false") << "}"
            << (i + 1 < levels.size() ? "," : "") << "\n";
    }
    out << "]}\n";
    return true;
}

}  // namespace levelcheck
