#include "progress/daily_record.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace progress {
namespace {

// The month's bits for the days it has; other bits of a damaged value are left out.
int32_t monthBits(const eng::Prefs& prefs, int year, int month) {
    const int days = eng::daysInMonth(year, month);
    if (days == 0) return 0;
    const uint32_t all = (1u << days) - 1u;  // days is 28..31
    return static_cast<int32_t>(static_cast<uint32_t>(prefs.getInt(dailySolvedKey(year, month))) & all);
}

int32_t bitOf(eng::CivilDate day) { return static_cast<int32_t>(1u << (day.day - 1)); }

int32_t dayNumber(eng::CivilDate d) { return d.year * 10000 + d.month * 100 + d.day; }

// A stored day (YYYYMMDD) as a day number, or false when it is absent or not a date.
bool storedDay(int32_t v, long long& days) {
    if (v <= 0) return false;
    const eng::CivilDate d{v / 10000, v / 100 % 100, v % 100};
    if (!eng::isValidDate(d)) return false;
    days = eng::daysFromCivil(d);
    return true;
}

bool lastDay(const eng::Prefs& prefs, long long& days) { return storedDay(prefs.getInt(kDailyLastDay), days); }

int sane(int32_t streak) { return streak >= 0 && streak <= kMaxDailyStreak ? streak : 0; }

}  // namespace

std::string dailySolvedKey(int year, int month) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "dailysolved-%04d-%02d", year, month);
    return buf;
}

bool dailySolved(const eng::Prefs& prefs, eng::CivilDate day) {
    if (!eng::isValidDate(day)) return false;
    return (monthBits(prefs, day.year, day.month) & bitOf(day)) != 0;
}

std::vector<int> dailySolvedDays(const eng::Prefs& prefs, int year, int month) {
    std::vector<int> out;
    const int32_t bits = monthBits(prefs, year, month);
    for (int d = 1; d <= eng::daysInMonth(year, month); ++d) {
        if (bits & static_cast<int32_t>(1u << (d - 1))) out.push_back(d);
    }
    return out;
}

int currentStreak(const eng::Prefs& prefs, eng::CivilDate today) {
    long long last = 0;
    if (!lastDay(prefs, last)) return 0;
    return last >= eng::daysFromCivil(today) - 1 ? sane(prefs.getInt(kDailyStreak)) : 0;
}

int bestStreak(const eng::Prefs& prefs) {
    long long last = 0;
    const int current = lastDay(prefs, last) ? sane(prefs.getInt(kDailyStreak)) : 0;
    const int best = sane(prefs.getInt(kDailyBestStreak));
    return best > current ? best : current;
}

bool recordDailySolved(eng::Prefs& prefs, eng::CivilDate day, eng::CivilDate today) {
    if (!eng::isValidDate(day)) return false;
    // What the stored value was in the turn that set the bit. The change may run
    // again later (a store that waited for its lock applies it once more); it only
    // notes what it read, into a flag it shares.
    auto wasSet = std::make_shared<bool>(false);
    const int32_t bit = bitOf(day);
    prefs.modifyInt(dailySolvedKey(day.year, day.month), [wasSet, bit](int32_t v) {
        *wasSet = (v & bit) != 0;
        return v | bit;
    });
    const bool paid = !*wasSet;
    if (!(day == today)) return paid;

    // The day is claimed as the last one played, even by a copy that found it
    // paid already: the one turn that moves the last day up to today is the one
    // that counts today in the streak, so two copies of the game (or two tabs)
    // count each day once, and a copy never moves the last day back.
    const long long t = eng::daysFromCivil(today);
    const int32_t n = dayNumber(today);
    auto prev = std::make_shared<long long>(0);
    auto hadPrev = std::make_shared<bool>(false);
    prefs.modifyInt(kDailyLastDay, [prev, hadPrev, n](int32_t v) {
        *prev = 0;
        *hadPrev = storedDay(v, *prev);
        return *hadPrev && v > n ? v : n;
    });
    if (*hadPrev && *prev >= t) return paid;  // counted already, or the clock was put back
    const bool next = *hadPrev && *prev == t - 1;
    const int32_t streak = prefs.modifyInt(kDailyStreak, [next](int32_t v) -> int32_t {
        if (!next) return 1;
        const int s = sane(v);
        return s < kMaxDailyStreak ? s + 1 : s;
    });
    prefs.modifyInt(kDailyBestStreak, [streak](int32_t v) { return sane(v) > streak ? v : streak; });
    return paid;
}

}  // namespace progress
