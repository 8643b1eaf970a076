// Calendar dates as the player's local clock names them: days of the proleptic
// Gregorian calendar, counted in whole integers only, so every device agrees.
#pragma once

#include <string>

namespace eng {

// A day of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days from 1970-01-01 (negative before it), and back. Exact for every year an
// int holds; civilFromDays(daysFromCivil(d)) == d for every valid d.
long long daysFromCivil(CivilDate date);
CivilDate civilFromDays(long long days);

// 1 for Monday .. 7 for Sunday.
int weekdayOf(CivilDate date);

// Days in `month` of `year` (0 for a month outside 1..12).
int daysInMonth(int year, int month);

// False for dates such as 2027-02-30 or month 13.
bool isValidDate(CivilDate date);

// Reads exactly "YYYY-MM-DD" (four, two and two digits) naming a valid date; false
// for anything else, leaving `out` as it was.
bool parseDate(const std::string& text, CivilDate& out);

// "YYYY-MM-DD", the year with at least four digits.
std::string dateText(CivilDate date);

}  // namespace eng
