// What the preferences store keeps of the day's puzzles: which days were solved,
// the current and best streak. New integer keys only; a store written before the
// day's puzzle existed reads as no days solved and no streak.
//
// "dailysolved-YYYY-MM"  the days of that month solved, bit d-1 for day d (set
//                        whenever the day is solved, on its day or later)
// "dailystreak"          days solved each on its own day, in a row, ending on
//                        "dailylastday"
// "dailylastday"         the last day that counted for the streak, as YYYYMMDD
// "dailybeststreak"      the longest streak so far
//
// The store is a file a player can edit: bits for days a month does not have are
// left out, and a streak outside 0..kMaxDailyStreak or a last day that is not a
// date reads as no streak.
#pragma once

#include <string>
#include <vector>

#include "engine/civil_date.h"
#include "engine/prefs.h"

namespace progress {

inline constexpr const char* kDailyStreak = "dailystreak";
inline constexpr const char* kDailyLastDay = "dailylastday";
inline constexpr const char* kDailyBestStreak = "dailybeststreak";
inline constexpr int kMaxDailyStreak = 1000000;

// "dailysolved-YYYY-MM" for that month.
std::string dailySolvedKey(int year, int month);

// Whether `day` was solved (any time, on the day or later from the calendar).
bool dailySolved(const eng::Prefs& prefs, eng::CivilDate day);

// The days of `year`/`month` solved, as day numbers 1..31 ascending.
std::vector<int> dailySolvedDays(const eng::Prefs& prefs, int year, int month);

// The streak as the player sees it on `today`: consecutive days solved on their own
// day ending today or yesterday; 0 once a day is missed. A last day after `today`
// (the clock was put back, or the player crossed the date line) keeps the streak.
int currentStreak(const eng::Prefs& prefs, eng::CivilDate today);
// The longest streak so far (never below the stored current one).
int bestStreak(const eng::Prefs& prefs);

// Records `day` solved while the player's calendar reads `today`. Only day == today
// moves the streak (yesterday's or older boards played from the calendar do not).
// Returns true the first time `day` is solved: the caller pays that day's coins then,
// and never again for a replay. The day's bit is set through Prefs::modifyInt, so of
// two copies of the game solving the same day only one sees it first.
bool recordDailySolved(eng::Prefs& prefs, eng::CivilDate day, eng::CivilDate today);

}  // namespace progress
