// The player's persisted state: five integer keys in the preferences store, read
// and written where they are needed (no copy is kept anywhere else). The day's
// puzzles keep keys of their own (progress/daily_record.h).
#pragma once

#include <cstdint>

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
inline constexpr int kLastLevel = 80;

// Run first whenever the main menu starts: on a fresh store writes the first-run
// defaults (level 1, 500 coins, music and sound on), then counts the start.
void firstRunInit(eng::Prefs& prefs);

// Readers of the stored values. The store is a file a player can edit and an
// older version may have written, so a value outside its range reads as the
// nearest value inside it, with one log line per key and value ("prefs:
// "totalcoins" holds -500, read as 0"). Reading never writes: the stored value
// stays until the game next changes it. Every value inside the range reads as
// stored.
//
// "targetlevelnumber" as 1..80.
int currentLevel(const eng::Prefs& prefs);
// "totalcoins" as 0 or more.
int totalCoins(const eng::Prefs& prefs);
// "gamecount" as 0 or more. Below 0 the menu has run before (an old version let
// the count wrap), so it reads as 1 once the first-run defaults are there
// ("targetlevelnumber" is set) and never sends the player back to level 1.
int gameCount(const eng::Prefs& prefs);

// Adds `delta` (negative to spend) to the balance as totalCoins reads it; the
// sum stops at 0 and at the largest stored value instead of wrapping.
void addCoins(eng::Prefs& prefs, int64_t delta);

// a + b held to the 32-bit range.
int32_t saturatingAdd(int32_t a, int64_t b);

}  // namespace progress
