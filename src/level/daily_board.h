// The day's puzzle: a board made from a calendar date alone, the same on every
// device (no platform random source or float library call decides it), in the
// levels file's own form, and checked by the same rules as the eighty levels.
#pragma once

#include <string>
#include <vector>

#include "engine/civil_date.h"
#include "level/levels_file.h"

namespace level {

using eng::CivilDate;

// The level (1..80) whose size a day's board has, by weekday 1 (Monday) .. 7
// (Sunday): from two operators on Monday to eight on Sunday.
int dailyLikeLevel(int weekday);

struct DailyBoard {
    CivilDate date;
    int grade = 1;          // the weekday: 1 (Monday, smallest) .. 7 (Sunday, largest)
    int likeLevel = 1;      // the level (1..80) whose size it has: its coins and hint price
    int maxSolutions = -1;  // most operator choices that reach the target; 1 from Thursday
    LevelData level;        // equation, lines and time; no narration
    bool fallback = false;  // no proposal of the day passed, so the grade's stand-by board is used
};

// The board for `date` (a valid date); the same date gives the same board everywhere.
DailyBoard dailyBoard(CivilDate date);

class DesignDraws;
// The same from other draws than the day's own (the tests' way to the stand-by board).
DailyBoard dailyBoard(CivilDate date, DesignDraws& draws);

// The board a grade falls back on when no proposal of the day passes.
LevelData dailyStandBy(int grade);

// The board as one entry of the levels file, {"equation": ..., "lines": [...],
// "time": N, "narration": false}, byte for byte what the levels file holds.
std::string dailyBoardText(const DailyBoard& board);

// What a day's board must be, as a list of the rules it breaks (empty when it
// passes): the level rules for its like level (board and equation agree, the
// designed operators reach a finite, non-zero target with every running value
// exact in one-decimal text, no division by zero, the level's allowed solutions),
// at most maxSolutions solutions and exactly 1 from Thursday, every running value
// the same in 32-bit float as in double (no hidden rounding), and every number,
// running value and the target short enough for the board's boxes.
struct DailyCheck {
    long long solutions = 0;
    float target = 0.0f;
    int operators = 0;
    std::vector<std::string> faults;
};
DailyCheck checkDailyBoard(const DailyBoard& board);

// The longest number text a box holds, in characters ("998.5").
inline constexpr size_t kBoxCharacters = 5;

}  // namespace level
