// The level designer's proposals and taste, shared by the tool that made the
// shipped levels (`levelcheck --design`) and the day's puzzle: random candidates
// along the difficulty ramp (docs/levels.md), every running value on the
// stretch's whole or half grid, kept only when they pass the designer's taste
// and then the checker's rules (level_rules.h). The random source is the
// caller's, so each user keeps its own sequence.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "board/rules.h"
#include "level/levels_file.h"

namespace level {

// What one stretch of the ramp looks like.
struct DesignTier {
    int first, last;     // level numbers
    int minOps, maxOps;  // operators, rising through the stretch
    int minNumber, maxNumber;
    bool kind2;   // may use two-tile lines
    bool halves;  // pieces such as 2.5 and results on the half grid
    float cap;    // largest running value
};

// The stretch level `levelNumber` (1..80) belongs to; the first for any other.
const DesignTier& designTier(int levelNumber);
// The operators, time allowance (seconds) and most solutions the ramp gives a level.
int designedOperators(int levelNumber);
int designedTime(int levelNumber);
int designedSolutionLimit(int levelNumber);  // -1: any number

// The random draws a proposal makes. Each user brings its own source.
class DesignDraws {
public:
    virtual ~DesignDraws() = default;
    // A whole number in lo..hi, both ends included (lo <= hi).
    virtual int uniform(int lo, int hi) = 0;
    // An index i with probability weights[i] / sum (weights >= 0, sum > 0). By
    // default one uniform draw over the sum, counted off the weights in order.
    virtual int weighted(std::span<const int> weights);
};

// True when `v` is finite and on the whole grid (or the half grid with `halves`).
bool onDesignGrid(float v, bool halves);

// Line kinds adding up to `ops` tiles on at most kMaxLines lines, mixing both
// kinds where the stretch and the count allow.
std::vector<int> proposeLines(DesignDraws& draws, const DesignTier& tier, int ops);

// One candidate equation with `ops` operators for level `levelNumber`: every
// running value on the tier's grid, above 0 and at most its cap, no division
// giving 1. False when some operator found no fitting number. `parsed`, when
// given, receives the equation as board::parseEquation reads it.
bool proposeEquation(DesignDraws& draws, const DesignTier& tier, int levelNumber, int ops,
                     std::string* equation, board::Equation* parsed = nullptr);

// The designer's taste for level `levelNumber`, apart from what depends on the
// levels around it: the target on the grid, positive and below 1000, and not on
// the board; from level 11 x or / and two kinds of operator, from 21 the
// precedence reading differs, from 41 three kinds, from 61 two x or / and a half
// among the numbers. Expects a board that fits its equation.
bool tasteful(int levelNumber, const LevelData& level);
bool tasteful(int levelNumber, const board::Equation& equation);

}  // namespace level
