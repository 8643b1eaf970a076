// The level scene "1".."N": the controller on "Main Camera", the isle with the
// two chests, the board (a raft with one plank per line) and the level controls.
#pragma once

#include "engine/world.h"
#include "level/levels_file.h"

namespace scenes {

// Builds the scene of one level from its data. The scene's name (which gives the
// level its number) is whatever name the builder is registered under.
void buildLevelScene(eng::World& world, const level::LevelData& data);
// Builds level n (1-based) from levels().
void buildLevelScene(eng::World& world, int n);

}  // namespace scenes
