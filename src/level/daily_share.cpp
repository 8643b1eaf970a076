#include "level/daily_share.h"

namespace level {
namespace {

const char* const kWeekdays[8] = {"",         "Monday", "Tuesday",  "Wednesday",
                                  "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonths[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                 "July", "August",  "September", "October", "November", "December"};

const char* const kSolvedLine = "\xF0\x9F\x9F\xA1";  // U+1F7E1 large yellow circle: a gold coin
const char* const kOpenLine = "\xE2\x9A\xAA";        // U+26AA medium white circle

}  // namespace

std::string dailyShareText(const DailyBoard& board, bool solved, int hintsUsed,
                           const std::string& storeLink) {
    const CivilDate d = board.date;
    std::string out = "Operator Isle daily puzzle, ";
    if (isValidDate(d)) {
        out += std::string(kWeekdays[weekdayOf(d)]) + " " + std::to_string(d.day) + " " + kMonths[d.month] +
               " " + std::to_string(d.year);
    }
    out += "\n";
    const int hints = hintsUsed > 0 ? hintsUsed : 0;
    const std::string hintText = hints == 0   ? "no hints"
                                 : hints == 1 ? "1 hint"
                                              : std::to_string(hints) + " hints";
    out += solved ? "Solved with " + hintText : "Not solved yet, " + hintText + " used";
    out += "\n";
    for (size_t i = 0; i < board.level.lines.size(); ++i) out += solved ? kSolvedLine : kOpenLine;
    out += "\nDownload Now: " + storeLink;
    return out;
}

}  // namespace level
