// The share text of a day's puzzle.
#pragma once

#include <string>

#include "level/daily_board.h"

namespace level {

// Gives nothing of the answer away: the date, solved or not, the hints used and
// one symbol per board line (a gold coin for a solved board's lines, an empty
// circle for one not solved yet), then "Download Now: " and the store link last,
// as the level's share ends. No operator, number or target of the board is in it.
std::string dailyShareText(const DailyBoard& board, bool solved, int hintsUsed, const std::string& storeLink);

}  // namespace level
