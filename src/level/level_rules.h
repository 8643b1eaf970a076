// The level checker's rules (tools/levelcheck, docs/levels.md). They use the
// board's own parser and tile arithmetic, so a level passes here exactly when it
// plays as designed in the game.
#pragma once

#include <string>
#include <vector>

#include "board/equation.h"
#include "board/rules.h"
#include "level/levels_file.h"

namespace level {

// The board's result for the operator codes `codes` (one per tile, 1..4), worked
// out as the result boxes do: line by line, each line from the previous line's
// exact result, a kind-2 line first its left tile and number, then its right.
// `running`, when given, receives the value after every tile in order. Expects a
// board that fits the equation (boardFault empty).
float evaluateBoard(const board::Equation& e, const std::vector<int>& lines, const std::vector<int>& codes,
                    std::vector<float>* running = nullptr);

// How many of the 4^k operator choices make the board reach `target` exactly.
// With `limit` >= 0 the count stops as soon as it passes `limit` (the result is
// then limit + 1): enough to tell "at most limit" from "more".
long long countSolutions(const board::Equation& e, const std::vector<int>& lines, float target,
                         long long limit = -1);

// The equation read with ordinary precedence: x and / before + and -, each group
// left to right, in 32-bit float.
float precedenceValue(const board::Equation& e);

struct LevelCheck {
    int number = 0;
    int operators = 0;
    std::vector<int> lines;
    float target = 0.0f;
    long long solutions = 0;
    bool precedenceDiffers = false;
    std::vector<std::string> faults;  // the rules the level breaks; empty when it passes
};

// Most solutions a level may have: unlimited (-1) for levels 1-10, 3 from level
// 11, exactly 1 from level 31.
int allowedSolutions(int levelNumber);

LevelCheck checkLevel(int levelNumber, const LevelData& level);
std::vector<LevelCheck> checkLevels(const LevelSet& set);

// The table: level | operators | lines | target | solutions | precedence differs | status.
std::string formatTable(const std::vector<LevelCheck>& checks);

}  // namespace level
