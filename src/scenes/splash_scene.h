// The splash: our studio mark and the game's title growing on the sea, each with
// its own curve, size, delay and soft whoosh, before the main menu loads.
#pragma once

#include "engine/world.h"

namespace scenes {

void buildSplashScene(eng::World& world);

}  // namespace scenes
