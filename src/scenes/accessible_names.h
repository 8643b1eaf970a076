// What each interactive object of the game is called for the keyboard focus and
// the browser's screen-reader mirror, and which object takes the focus first
// when a scene or a window comes on top.
#pragma once

#include "engine/world.h"

namespace scenes {

void installAccessibleNames(eng::World& world);

}  // namespace scenes
