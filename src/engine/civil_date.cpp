#include "engine/civil_date.h"

#include <cstdio>

namespace eng {
namespace {

// Floor division, so days before 1970 and years before 0 count like the rest.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool isLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// The calendar repeats every 400 years (146097 days); within an era the year is
// counted from March so that the leap day falls last.
long long daysFromCivil(CivilDate date) {
    const long long y = static_cast<long long>(date.year) - (date.month <= 2 ? 1 : 0);
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;                          // 0..399
    const long long mp = (date.month + 9) % 12;                   // March = 0
    const long long doy = (153 * mp + 2) / 5 + date.day - 1;      // 0..365
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0..146096
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(long long days) {
    const long long z = days + 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;                                       // 0..146096
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0..365
    const long long mp = (5 * doy + 2) / 153;                                     // 0..11
    CivilDate out;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
    return out;
}

int weekdayOf(CivilDate date) {
    // 1970-01-01 was a Thursday (4).
    long long w = (daysFromCivil(date) + 3) % 7;
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

int daysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

bool isValidDate(CivilDate date) { return date.day >= 1 && date.day <= daysInMonth(date.year, date.month); }

bool parseDate(const std::string& text, CivilDate& out) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (int i = 0; i < lengths[f]; ++i) {
            const char c = text[static_cast<size_t>(starts[f] + i)];
            if (c < '0' || c > '9') return false;
            fields[f] = fields[f] * 10 + (c - '0');
        }
    }
    const CivilDate d{fields[0], fields[1], fields[2]};
    if (!isValidDate(d)) return false;
    out = d;
    return true;
}

std::string dateText(CivilDate date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

}  // namespace eng
