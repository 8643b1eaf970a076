// The level's small motions, added once its builder has made every object: the
// five controls slide in, the hint button wiggles, the challenge button jolts,
// and the end windows get their spinning stars, flare, pulse and growth.
#pragma once

#include "engine/world.h"

namespace scenes {

// Finds the level's objects by path and adds the effects to those that exist.
void addLevelEffects(eng::World& w);

}  // namespace scenes
