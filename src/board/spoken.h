// The board in words, for a player who hears the game rather than sees it: the
// same names the keyboard focus and the browser's screen-reader mirror use.
#pragma once

#include <string>

#include "engine/object.h"

namespace board {

// "plus", "minus", "times", "divided by"; "not set" for a tile with no operator yet.
const char* operatorWords(int code);
// Line number (1..) of a tile or box under "Board/lineN", or 0.
int lineNumberOf(const eng::GameObject& o);
// "Operator 2 of line 1, plus" for an operator tile; false for anything else.
bool tileName(const eng::GameObject& o, std::string& out);

}  // namespace board
