// The player's persisted state: five integer keys in the preferences store, read
// and written where they are needed (no copy is kept anywhere else).
#pragma once

#include "engine/prefs.h"

namespace progress {

// The highest level the player may open (1..80).
inline constexpr const char* kTargetLevelNumber = "targetlevelnumber";
// The coin balance; always a multiple of 5.
inline constexpr const char* kTotalCoins = "totalcoins";
// How many times the main menu has started; 0 means the game never got there.
inline constexpr const char* kGameCount = "gamecount";
// 0 = music on, 1 = off.
inline constexpr const char* kMusic = "music";
// 0 = sound effects on, 1 = off.
inline constexpr const char* kSound = "sound";

inline constexpr int kFirstRunCoins = 500;

// Run first whenever the main menu starts: on a fresh store writes the first-run
// defaults (level 1, 500 coins, music and sound on), then counts the start.
void firstRunInit(eng::Prefs& prefs);

}  // namespace progress
