// "_test": a small scene of every kind of thing the engine draws and taps, for
// the scenario runner's own tests and screenshots. Not part of the game's build
// order for play (it is registered after every game scene).
#pragma once

#include "engine/world.h"

namespace scenes {

inline constexpr const char* kTestScene = "_test";

void registerTestScene(eng::World& world);

}  // namespace scenes
