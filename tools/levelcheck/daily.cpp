#include "daily.h"

#include "engine/civil_date.h"
#include "engine/number_text.h"
#include "level/daily_board.h"

namespace levelcheck {
namespace {

const char* const kWeekdays[8] = {"",         "Monday", "Tuesday",  "Wednesday",
                                  "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

int checkDailyRange(const std::string& from, const std::string& to, std::ostream& out, std::ostream& err) {
    eng::CivilDate first, last;
    if (!eng::parseDate(from, first) || !eng::parseDate(to, last)) {
        err << "levelcheck: dates are YYYY-MM-DD, valid days of the calendar\n";
        return 2;
    }
    const long long a = eng::daysFromCivil(first), b = eng::daysFromCivil(last);
    if (b < a) {
        err << "levelcheck: " << to << " is before " << from << "\n";
        return 2;
    }
    out << "| date | weekday | like level | operators | lines | target | solutions | status |\n";
    out << "|:---|:---|---:|---:|:---|---:|---:|:---|\n";
    long long failed = 0, standBy = 0;
    for (long long d = a; d <= b; ++d) {
        const level::DailyBoard board = level::dailyBoard(eng::civilFromDays(d));
        const level::DailyCheck c = level::checkDailyBoard(board);
        std::string lines;
        for (int k : board.level.lines) lines += (lines.empty() ? "" : " ") + std::to_string(k);
        std::string status = c.faults.empty() ? "ok" : "FAIL: " + c.faults.front();
        if (board.fallback) {
            status += " (stand-by board)";
            ++standBy;
        }
        const std::string date = eng::dateText(board.date);
        out << "| " << date << " | " << kWeekdays[board.grade] << " | " << board.likeLevel << " | "
            << c.operators << " | " << lines << " | " << eng::numberText(c.target, eng::NumberFormat{'.'})
            << " | " << c.solutions << " | " << status << " |\n";
        for (const std::string& fault : c.faults) err << date << ": " << fault << "\n";
        if (!c.faults.empty()) ++failed;
    }
    const long long days = b - a + 1;
    if (failed) {
        err << "levelcheck: " << failed << " of " << days << " days' boards break a rule\n";
        return 1;
    }
    out << "all " << days << " days' boards pass";
    if (standBy) out << " (" << standBy << " on the stand-by board)";
    out << "\n";
    return 0;
}

}  // namespace levelcheck
