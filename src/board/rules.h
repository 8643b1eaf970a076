// The puzzle's rules, apart from any scene: the operator codes, the line kinds and
// the chain's arithmetic, strictly left to right in 32-bit float. The board's
// result boxes, the board setup, the level scene and the level checker all compute
// through here, so they agree to the bit. Plain C++: nothing of the engine, the
// level or the scenes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// The operator a tile shows, as an operator tile's clickindex stores it.
enum OperatorCode : int { kNoOperator = 0, kPlus = 1, kMinus = 2, kMultiply = 3, kDivide = 4 };

// A board line's kind (line_type's linetype): how many numbers, and tiles, it has.
enum LineKind : int { kOneNumberLine = 1, kTwoNumberLine = 2 };

// The tiles of a line of that kind: 2 on a two-number line, else 1.
int tilesOf(int lineKind);

// A level's equation: numbers joined by the operator characters "+", "-", "x", "/"
// (board/equation.h reads it).
struct Equation {
    std::vector<float> numbers;    // always ops.size() + 1 of them
    std::vector<std::string> ops;  // one-character strings, in order
};

// Operator code of an operator character: "+" kPlus ... "/" kDivide; kNoOperator
// for anything else.
int operatorCode(std::string_view op);
// The equation's own operators, as codes: the designed solution.
std::vector<int> designedOperators(const Equation& e);
// One tile: code kPlus..kDivide applied to lastnum and curnum; any other code
// (kNoOperator) gives 0. Dividing by zero gives an infinity, or NaN for 0/0.
// Inline: the level checker's solution count runs it tens of thousands of times.
inline float applyOperator(int code, float lastnum, float curnum) {
    switch (code) {
        case kPlus:
            return lastnum + curnum;
        case kMinus:
            return lastnum - curnum;
        case kMultiply:
            return lastnum * curnum;
        case kDivide:
            return lastnum / curnum;  // no zero test: x/0 is +-infinity, 0/0 NaN
        default:
            return 0.0f;
    }
}

// One tile of a line: its operator and the number after it.
struct Tile {
    int op = kNoOperator;
    float number = 0;
};

struct LineValue {
    float cloud = 0;   // after the line's first tile: the cloud of a two-number line
    float result = 0;  // after its last tile: what the line's result box shows
};

// One line from `start` (the first number, or the previous line's result): its
// tiles in order. A line with no tiles stays at `start`.
LineValue evaluateLine(float start, std::span<const Tile> tiles);

struct Evaluation {
    std::vector<LineValue> lines;  // one per line, first line first
    float target = 0;              // the equation's own left-to-right total
};

// The board: line by line, each from the previous line's exact result, with
// `operators` (one code per tile, in reading order) on the equation's numbers. A
// board with more tiles than the equation has operators leaves the extra tiles out.
Evaluation evaluate(const Equation& e, const std::vector<int>& lineKinds, const std::vector<int>& operators);

// The target: the equation's own operators, left to right.
float leftToRightTotal(const Equation& e);

}  // namespace board
