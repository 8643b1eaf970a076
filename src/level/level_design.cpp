#include "level/level_design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>

#include "board/equation.h"
#include "board/rules.h"
#include "engine/number_text.h"
#include "level/level_rules.h"

namespace level {
namespace {

// clang-format off
const DesignTier kTiers[] = {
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

// A number as the equation writes it: numberText's own text, made directly for
// the whole and half numbers the designer draws (the general path formats
// through printf, which is slow where long double is emulated, as in the browser).
std::string pieceText(float v) {
    if (v >= 0.0f && v < 1000000.0f && onDesignGrid(v, true)) {
        const int whole = static_cast<int>(v);
        return std::to_string(whole) + (static_cast<float>(whole) == v ? "" : ".5");
    }
    return eng::numberText(v, eng::NumberFormat{'.'});
}

float number(DesignDraws& draws, const DesignTier& t) {
    float v = static_cast<float>(draws.uniform(t.minNumber, t.maxNumber));
    if (t.halves && draws.uniform(0, 3) == 0) {
        v = static_cast<float>(draws.uniform(t.minNumber, t.maxNumber / 4)) + 0.5f;  // 2.5 .. 12.5
    }
    return v;
}

}  // namespace

const DesignTier& designTier(int n) {
    for (const DesignTier& t : kTiers) {
        if (n >= t.first && n <= t.last) return t;
    }
    return kTiers[0];
}

int designedOperators(int n) {
    const DesignTier& t = designTier(n);
    const int span = t.last - t.first + 1;
    return t.minOps + (n - t.first) * (t.maxOps - t.minOps + 1) / span;
}

int designedTime(int n) {
    // 60 s, then 10 s more for every 70/18 levels past level 10, rounded to the
    // nearest (the quotient never falls on a half, so no tie to break).
    if (n <= 10) return 60;
    return 60 + ((n - 10) * 36 + 70) / 140 * 10;
}

int designedSolutionLimit(int n) { return n >= 2 && n <= 10 ? 2 : allowedSolutions(n); }

int DesignDraws::weighted(std::span<const int> weights) {
    int sum = 0;
    for (int w : weights) sum += w;
    int r = uniform(0, sum - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<int>(i);
        r -= weights[i];
    }
    return static_cast<int>(weights.size()) - 1;
}

bool onDesignGrid(float v, bool halves) {
    if (!std::isfinite(v)) return false;
    const float scaled = halves ? v * 2.0f : v;
    if (std::fabs(scaled) >= 8388608.0f) return true;  // 2^23: every float this large is whole
    return scaled == static_cast<float>(static_cast<int32_t>(scaled));
}

std::vector<int> proposeLines(DesignDraws& draws, const DesignTier& t, int ops) {
    // From the second stretch on, boards mix both kinds where the count allows it.
    const bool mix = t.kind2 && ops >= 3 && ops <= 9;
    for (int tries = 0; tries < 200; ++tries) {
        std::vector<int> lines;
        int left = ops;
        while (left > 0) {
            int kind = (t.kind2 && left >= 2 && draws.uniform(0, 1) == 1) ? 2 : 1;
            lines.push_back(kind);
            left -= kind;
        }
        if (lines.size() > static_cast<size_t>(kMaxLines)) continue;
        bool has1 = std::count(lines.begin(), lines.end(), 1) > 0;
        bool has2 = std::count(lines.begin(), lines.end(), 2) > 0;
        if (mix && !(has1 && has2)) continue;
        if (t.kind2 && ops == 2 && !has2 && draws.uniform(0, 2) != 0) continue;
        return lines;
    }
    // Past any number of draws a board still gets lines: two-tile lines first,
    // then one-tile lines, mixed where that fits on the screen.
    std::vector<int> lines(static_cast<size_t>(t.kind2 ? ops / 2 : 0), 2);
    lines.insert(lines.end(), static_cast<size_t>(t.kind2 ? ops % 2 : ops), 1);
    if (mix && ops % 2 == 0 && lines.size() < static_cast<size_t>(kMaxLines)) {
        lines.back() = 1;
        lines.push_back(1);
    }
    return lines;
}

bool proposeEquation(DesignDraws& draws, const DesignTier& t, int n, int ops, std::string* equation,
                     board::Equation* parsed) {
    float v = n <= 10 ? static_cast<float>(draws.uniform(1, t.maxNumber)) : number(draws, t);
    std::string eq = pieceText(v);
    board::Equation e;
    e.numbers.push_back(v);
    // Gentle start: mostly + and -, then all four alike. By operator code:
    // none, plus, minus, multiply, divide.
    const int weights[] = {0, 4, 3, n <= 3 ? 0 : 2, n <= 5 ? 0 : 1};
    for (int i = 0; i < ops; ++i) {
        bool placed = false;
        for (int attempt = 0; attempt < 40 && !placed; ++attempt) {
            int code = draws.weighted(weights);
            float x = number(draws, t);
            if (code == board::kDivide) {
                // Divide by a number that leaves the result on the grid.
                std::vector<float> fits;
                for (int d = t.minNumber; d <= t.maxNumber; ++d) {
                    float q = v / static_cast<float>(d);
                    if (q != 1.0f && onDesignGrid(q, t.halves)) fits.push_back(static_cast<float>(d));
                }
                if (fits.empty()) continue;
                x = fits[static_cast<size_t>(draws.uniform(0, static_cast<int>(fits.size()) - 1))];
            }
            float r = board::applyOperator(code, v, x);
            if (!onDesignGrid(r, t.halves) || r <= 0.0f || r > t.cap) continue;
            static const char kOps[] = "?+-x/";
            eq += kOps[code];
            eq += pieceText(x);
            e.ops.emplace_back(1, kOps[code]);
            e.numbers.push_back(x);
            v = r;
            placed = true;
        }
        if (!placed) return false;
    }
    *equation = eq;
    if (parsed) *parsed = std::move(e);
    return true;
}

bool tasteful(int n, const LevelData& d) { return tasteful(n, board::parseEquation(d.equation)); }

bool tasteful(int n, const board::Equation& e) {
    const DesignTier& t = designTier(n);
    const float target = board::leftToRightTotal(e);
    std::set<std::string> kinds(e.ops.begin(), e.ops.end());
    bool timesOrDivide = kinds.count("x") || kinds.count("/");
    if (!onDesignGrid(target, t.halves) || std::fabs(target) >= 1000.0f || target < 0.0f) return false;
    if (n >= 11 && (!timesOrDivide || kinds.size() < 2)) return false;
    if (n >= 21) {
        const float p = precedenceValue(e);
        if (p == target) return false;  // a finite target: NaN never passes the grid above
    }
    if (n >= 41 && kinds.size() < 3) return false;
    long times = std::count(e.ops.begin(), e.ops.end(), "x") + std::count(e.ops.begin(), e.ops.end(), "/");
    if (n >= 61 && times < 2) return false;
    if (t.halves) {
        bool half = false;
        for (float v : e.numbers) half = half || !onDesignGrid(v, false);
        if (!half) return false;
    }
    for (float v : e.numbers) {
        if (v == target) return false;  // the answer should not be on the board already
    }
    return true;
}

}  // namespace level
