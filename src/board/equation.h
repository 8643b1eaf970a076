// A level's equation: numbers joined by the operator characters "+", "-", "x",
// "/", evaluated strictly left to right in 32-bit float. Shared by the board
// setup and tools/levelcheck, so both compute the same bits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace board {

struct Equation {
    std::vector<float> numbers;    // always ops.size() + 1 of them
    std::vector<std::string> ops;  // one-character strings, in order
};

bool isOperatorChar(char c);
// Reads one piece in the invariant number format: optional white space, digits
// with optional "," group separators, optional "." and fraction digits, optional
// exponent, optional white space; or "Infinity" / "NaN". ok = false (and 0) for
// anything else, the empty piece included.
float readPiece(std::string_view piece, bool* ok = nullptr);
// The k + 1 pieces between the operator characters, in order (some may be empty).
std::vector<std::string_view> splitPieces(std::string_view equation);
// Cuts at every operator character; unreadable pieces count as 0.
Equation parseEquation(std::string_view equation);
// Operator code of a tile: 1 "+", 2 "-", 3 "x", 4 "/"; 0 for anything else.
int operatorCode(std::string_view op);
// The tile arithmetic: code 1..4 as above; any other code gives 0.
float applyOperator(int code, float lastnum, float curnum);
// Left-to-right total of the equation (its target).
float leftToRightTotal(const Equation& e);

}  // namespace board
