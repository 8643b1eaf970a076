#include "engine/civil_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::CivilDate;

TEST(CivilDate, DayNumbersAndWeekdaysOfKnownDates) {
    // Day numbers and ISO weekdays as an independent calendar gives them.
    const struct {
        CivilDate date;
        long long days;
        int weekday;
    } cases[] = {
        {{1970, 1, 1}, 0, 4},       {{1969, 12, 31}, -1, 3},  {{2000, 2, 29}, 11016, 2},
        {{2000, 3, 1}, 11017, 3},   {{2027, 1, 2}, 20820, 6}, {{1900, 3, 1}, -25508, 4},
        {{2400, 2, 29}, 157113, 2}, {{1, 1, 1}, -719162, 1},  {{9999, 12, 31}, 2932896, 5},
        {{1600, 1, 1}, -135140, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::dateText(c.date));
        EXPECT_EQ(eng::daysFromCivil(c.date), c.days);
        EXPECT_EQ(eng::civilFromDays(c.days), c.date);
        EXPECT_EQ(eng::weekdayOf(c.date), c.weekday);
    }
}

TEST(CivilDate, ConsecutiveDayNumbersAreConsecutiveDates) {
    // Across two whole 400-year cycles, either side of 1970: each day number is
    // the day after the one before, and reads back as itself.
    CivilDate prev = eng::civilFromDays(-146097 - 1);
    for (long long d = -146097; d <= 146097; ++d) {
        const CivilDate cur = eng::civilFromDays(d);
        ASSERT_TRUE(eng::isValidDate(cur)) << d;
        const bool nextDay = cur.year == prev.year && cur.month == prev.month && cur.day == prev.day + 1;
        const bool nextMonth = cur.year == prev.year && cur.month == prev.month + 1 && cur.day == 1 &&
                               prev.day == eng::daysInMonth(prev.year, prev.month);
        const bool nextYear =
            cur.year == prev.year + 1 && cur.month == 1 && cur.day == 1 && prev.month == 12 && prev.day == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear)
            << eng::dateText(prev) << " then " << eng::dateText(cur);
        ASSERT_EQ(eng::daysFromCivil(cur), d);
        ASSERT_EQ(eng::weekdayOf(cur), static_cast<int>(((d + 3) % 7 + 7) % 7) + 1);
        prev = cur;
    }
}

TEST(CivilDate, ValidDates) {
    const struct {
        CivilDate date;
        bool valid;
    } cases[] = {
        {{2027, 2, 28}, true}, {{2027, 2, 29}, false}, {{2028, 2, 29}, true},  {{1900, 2, 29}, false},
        {{2000, 2, 29}, true}, {{2027, 4, 31}, false}, {{2027, 12, 31}, true}, {{2027, 13, 1}, false},
        {{2027, 0, 1}, false}, {{2027, 1, 0}, false},  {{2027, 1, -1}, false}, {{2027, 1, 32}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::isValidDate(c.date), c.valid)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
    }
}

TEST(CivilDate, ParseReadsOnlyWholeValidDates) {
    CivilDate d{1999, 9, 9};
    EXPECT_TRUE(eng::parseDate("2027-01-02", d));
    EXPECT_EQ(d, (CivilDate{2027, 1, 2}));
    EXPECT_TRUE(eng::parseDate("2028-02-29", d));
    EXPECT_EQ(d, (CivilDate{2028, 2, 29}));
    for (const char* bad :
         {"2027-02-30", "2027-13-01", "2027-00-10", "2027-1-02", "2027-01-2", "27-01-02", "2027/01/02",
          " 2027-01-02", "2027-01-02 ", "2027-01-0x", "+027-01-02", "", "2027-01-02T00", "20270102"}) {
        CivilDate out{1999, 9, 9};
        EXPECT_FALSE(eng::parseDate(bad, out)) << bad;
        EXPECT_EQ(out, (CivilDate{1999, 9, 9})) << bad;
    }
}

TEST(CivilDate, TextIsYearMonthDayWithLeadingZeros) {
    EXPECT_EQ(eng::dateText({2027, 1, 2}), "2027-01-02");
    EXPECT_EQ(eng::dateText({987, 11, 30}), "0987-11-30");
    CivilDate d;
    ASSERT_TRUE(eng::parseDate(eng::dateText({2036, 12, 29}), d));
    EXPECT_EQ(d, (CivilDate{2036, 12, 29}));
}

}  // namespace
