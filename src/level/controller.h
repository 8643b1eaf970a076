// The one way the level's behaviours reach their controller: the game_script on
// the scene's "Main Camera".
#pragma once

#include "engine/world.h"
#include "level/game_script.h"

namespace level {

// The level controller, or nullptr outside a level scene (or when "Main Camera"
// is gone or marked for destruction).
game_script* controller(eng::World& w);

}  // namespace level
