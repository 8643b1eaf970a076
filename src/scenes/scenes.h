// Every scene and prefab of the game, registered in build order: the splash,
// "Main_Menu", "Map", then "1".."N" from the levels file, the day's puzzle
// "Daily", then the "video_coin" prefab and other prefabs. Layout numbers and colours live in src/scenes
// only.
#pragma once

#include "engine/world.h"
#include "level/levels_file.h"

namespace scenes {

inline constexpr const char* kSplash = "Splash";

// The levels the level scenes are built from; set once at start-up.
const level::LevelSet& levels();
void setLevels(level::LevelSet set);
// The last level: the loaded file's level count, or the shipped count (80) while
// no file is loaded (a level scene built straight from its data, as tests do).
int levelCount();

void registerAll(eng::World& world);
// registerAll in two halves, one after the other: the splash alone, which draws
// its first frame without the levels, then every scene after it (the level
// scenes from the levels then loaded).
void registerSplash(eng::World& world);
void registerAfterSplash(eng::World& world);

}  // namespace scenes
