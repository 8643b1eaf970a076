// The narrating pirate of a level: the captain at the lower left, his speech
// cloud with its label, and the five pointing hands, on the level's canvas.
#pragma once

#include "engine/world.h"

namespace scenes {

// Adds the narration to a level scene whose controls are built; call it before
// the level's windows are built, so that they open over the pirate and his cloud.
void buildNarration(eng::World& world, eng::GameObject* canvas);

}  // namespace scenes
