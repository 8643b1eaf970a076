// Reading a level's equation: numbers joined by the operator characters "+", "-",
// "x", "/". Shared by the board setup, the levels loader and tools/levelcheck, so
// all of them read the same numbers; the arithmetic is board/rules.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/rules.h"

namespace board {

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

}  // namespace board
