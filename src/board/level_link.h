// What the board reads of the level it is played on, and nothing more. The level
// answers these (src/level/board_link.cpp), so the board includes nothing of the
// level; what follows a win is the level's too (src/level/victory_parade.cpp).
#pragma once

#include <string>

#include "engine/world.h"

namespace board {

// The level's equation; "" outside a level scene.
std::string levelEquation(eng::World& w);
// The level has started, so the chain is evaluated; false outside a level scene.
bool levelStarted(eng::World& w);
// Operator tiles take taps; always outside a level scene.
bool levelAcceptsInput(eng::World& w);

}  // namespace board
