// The day's puzzles in the preferences store: days solved, the streak, and a
// day's coins paid once.
#include "progress/daily_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

using eng::CivilDate;

CivilDate plusDays(CivilDate d, long long n) { return eng::civilFromDays(eng::daysFromCivil(d) + n); }

TEST(DailyRecord, AnOldStoreReadsAsNoStreakAndNoDays) {
    eng::Prefs prefs;
    prefs.setInt("targetlevelnumber", 37);
    prefs.setInt("totalcoins", 1200);
    const CivilDate today{2027, 1, 2};
    EXPECT_EQ(progress::currentStreak(prefs, today), 0);
    EXPECT_EQ(progress::bestStreak(prefs), 0);
    EXPECT_FALSE(progress::dailySolved(prefs, today));
    EXPECT_TRUE(progress::dailySolvedDays(prefs, 2027, 1).empty());
    // Recording touches only the daily keys.
    ASSERT_TRUE(progress::recordDailySolved(prefs, today, today));
    EXPECT_EQ(prefs.getInt("targetlevelnumber"), 37);
    EXPECT_EQ(prefs.getInt("totalcoins"), 1200);
    for (const auto& [key, value] : prefs.values()) {
        EXPECT_TRUE(key == "targetlevelnumber" || key == "totalcoins" || key.rfind("daily", 0) == 0) << key;
    }
}

TEST(DailyRecord, StreakFollowsDaysSolvedOnTheirOwnDay) {
    // Each step: the day solved, the calendar's today, then what is expected.
    struct Step {
        int day;    // of January 2027
        int today;  // of January 2027
        bool first;
        int streakToday, streakTomorrow, streakLater, best;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"two consecutive days", {{4, 4, true, 1, 1, 0, 1}, {5, 5, true, 2, 2, 0, 2}}},
        {"a missed day starts again",
         {{4, 4, true, 1, 1, 0, 1}, {5, 5, true, 2, 2, 0, 2}, {7, 7, true, 1, 1, 0, 2}}},
        {"yesterday's board from the calendar does not move the streak",
         {{4, 4, true, 1, 1, 0, 1}, {5, 6, true, 0, 0, 0, 1}, {6, 6, true, 1, 1, 0, 1}}},
        {"an older board keeps today's streak",
         {{4, 4, true, 1, 1, 0, 1}, {5, 5, true, 2, 2, 0, 2}, {1, 5, true, 2, 2, 0, 2}}},
        {"a replay pays nothing and changes nothing",
         {{4, 4, true, 1, 1, 0, 1},
          {4, 4, false, 1, 1, 0, 1},
          {5, 5, true, 2, 2, 0, 2},
          {4, 5, false, 2, 2, 0, 2}}},
        {"the best stays after a break",
         {{1, 1, true, 1, 1, 0, 1},
          {2, 2, true, 2, 2, 0, 2},
          {3, 3, true, 3, 3, 0, 3},
          {10, 10, true, 1, 1, 0, 3},
          {11, 11, true, 2, 2, 0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Prefs prefs;
        for (const Step& s : c.steps) {
            const CivilDate day{2027, 1, s.day}, today{2027, 1, s.today};
            SCOPED_TRACE("day " + std::to_string(s.day) + " on " + std::to_string(s.today));
            EXPECT_EQ(progress::recordDailySolved(prefs, day, today), s.first);
            EXPECT_TRUE(progress::dailySolved(prefs, day));
            EXPECT_EQ(progress::currentStreak(prefs, today), s.streakToday);
            EXPECT_EQ(progress::currentStreak(prefs, plusDays(today, 1)), s.streakTomorrow);
            EXPECT_EQ(progress::currentStreak(prefs, plusDays(today, 2)), s.streakLater);
            EXPECT_EQ(progress::bestStreak(prefs), s.best);
        }
    }
}

TEST(DailyRecord, StreakRunsAcrossMonthsAndYears) {
    eng::Prefs prefs;
    CivilDate d{2027, 12, 25};
    for (int i = 0; i < 70; ++i, d = plusDays(d, 1)) ASSERT_TRUE(progress::recordDailySolved(prefs, d, d));
    const CivilDate last = plusDays(d, -1);  // 2028-03-03, past 29 February
    EXPECT_EQ(last, (CivilDate{2028, 3, 3}));
    EXPECT_EQ(progress::currentStreak(prefs, last), 70);
    EXPECT_EQ(progress::bestStreak(prefs), 70);
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2027, 12), (std::vector<int>{25, 26, 27, 28, 29, 30, 31}));
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2028, 2).size(), 29u);
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2028, 3), (std::vector<int>{1, 2, 3}));
}

TEST(DailyRecord, CalendarListsTheMonthsSolvedDays) {
    eng::Prefs prefs;
    const CivilDate today{2027, 2, 20};
    for (int day : {28, 1, 14, 20}) progress::recordDailySolved(prefs, {2027, 2, day}, today);
    progress::recordDailySolved(prefs, {2027, 1, 31}, today);
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2027, 2), (std::vector<int>{1, 14, 20, 28}));
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2027, 1), (std::vector<int>{31}));
    EXPECT_EQ(prefs.getInt(progress::dailySolvedKey(2027, 1)), 1 << 30);
    EXPECT_FALSE(progress::dailySolved(prefs, {2027, 2, 2}));
    EXPECT_EQ(progress::currentStreak(prefs, today), 1);  // only the 20th was today's
}

TEST(DailyRecord, DamagedValuesReadSanely) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> stored;
        CivilDate today;
        int streak, best;
        std::vector<int> january;
    } cases[] = {
        {"a negative streak", {{"dailystreak", -5}, {"dailylastday", 20270102}}, {2027, 1, 2}, 0, 0, {}},
        {"a streak past the largest",
         {{"dailystreak", INT_MAX}, {"dailylastday", 20270102}},
         {2027, 1, 2},
         0,
         0,
         {}},
        {"a last day that is no date",
         {{"dailystreak", 4}, {"dailylastday", 20270230}},
         {2027, 1, 2},
         0,
         0,
         {}},
        {"a negative last day", {{"dailystreak", 4}, {"dailylastday", -20270102}}, {2027, 1, 2}, 0, 0, {}},
        {"a streak with no last day", {{"dailystreak", 4}}, {2027, 1, 2}, 0, 0, {}},
        {"a best below the streak",
         {{"dailystreak", 4}, {"dailylastday", 20270102}, {"dailybeststreak", 2}},
         {2027, 1, 2},
         4,
         4,
         {}},
        {"a negative best", {{"dailybeststreak", INT_MIN}}, {2027, 1, 2}, 0, 0, {}},
        {"every bit of a month set",
         {{"dailysolved-2027-01", -1}},
         {2027, 1, 2},
         0,
         0,
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
        {"a last day after today (the clock put back)",
         {{"dailystreak", 3}, {"dailylastday", 20270105}},
         {2027, 1, 2},
         3,
         3,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Prefs prefs;
        for (const auto& [key, value] : c.stored) prefs.setInt(key, value);
        EXPECT_EQ(progress::currentStreak(prefs, c.today), c.streak);
        EXPECT_EQ(progress::bestStreak(prefs), c.best);
        EXPECT_EQ(progress::dailySolvedDays(prefs, 2027, 1), c.january);
    }
    // February has no 29th in 2027 (nor bits past the 28th).
    eng::Prefs prefs;
    prefs.setInt("dailysolved-2027-02", -1);
    EXPECT_EQ(progress::dailySolvedDays(prefs, 2027, 2).size(), 28u);
    EXPECT_FALSE(progress::dailySolved(prefs, {2027, 2, 29}));
    EXPECT_FALSE(progress::recordDailySolved(prefs, {2027, 2, 29}, {2027, 2, 28}));
    // A damaged streak starts again from the next day solved.
    prefs.setInt("dailystreak", -9);
    prefs.setInt("dailylastday", 20270301);
    ASSERT_TRUE(progress::recordDailySolved(prefs, {2027, 3, 2}, {2027, 3, 2}));
    EXPECT_EQ(progress::currentStreak(prefs, {2027, 3, 2}), 1);
}

// A store shared with another copy of the game that records the same day in the
// gap after every plain read of a month's key: a read-then-write would let both
// copies pay; one turn of modifyInt leaves no gap.
class RacingPrefs : public eng::Prefs {
public:
    CivilDate otherDay;
    int otherPaid = 0;
    int32_t getInt(const std::string& key) const override {
        const int32_t v = Prefs::getInt(key);
        if (key == progress::dailySolvedKey(otherDay.year, otherDay.month) && !inTurn_) {
            const int32_t bit = static_cast<int32_t>(1u << (otherDay.day - 1));
            if (!(values_[key] & bit)) ++const_cast<RacingPrefs*>(this)->otherPaid;
            values_[key] |= bit;
        }
        return v;
    }
    int32_t modifyInt(const std::string& key, const std::function<int32_t(int32_t)>& change) override {
        inTurn_ = true;
        const int32_t v = Prefs::modifyInt(key, change);
        inTurn_ = false;
        return v;
    }

private:
    bool inTurn_ = false;
};

TEST(DailyRecord, ADayIsPaidOnceWhenAnotherCopyRecordsItAtTheSameTime) {
    for (int day = 1; day <= 3; ++day) {
        RacingPrefs prefs;
        const CivilDate d{2027, 3, day};
        prefs.otherDay = d;
        const bool ours = progress::recordDailySolved(prefs, d, d);
        // The other copy's own turn comes after ours.
        (void)prefs.getInt(progress::dailySolvedKey(2027, 3));
        EXPECT_EQ((ours ? 1 : 0) + prefs.otherPaid, 1) << day;
        EXPECT_TRUE(progress::dailySolved(prefs, d));
    }
}

TEST(DailyRecord, TwoCopiesSolvingTheSameDaysPayEachDayOnce) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "oi-daily-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    eng::setLogEcho(false);
    // Four months of days, each played on its day by both copies at once: they start
    // together when the pipe closes.
    constexpr int kDays = 120;
    const CivilDate first{2027, 1, 1};
    int gate[2], results[2];
    ASSERT_EQ(pipe(gate), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            alarm(600);  // a guard against a hang: a loaded disk makes each turn slow
            close(gate[1]);
            close(results[0]);
            int paid = 0;
            {
                // Closed before _exit: a turn missed under load is written as the
                // store closes, as it is when the game quits.
                eng::FilePrefs p(dir);
                char c;
                while (read(gate[0], &c, 1) > 0) {
                }
                for (int i = 0; i < kDays; ++i) {
                    const CivilDate d = plusDays(first, i);
                    paid += progress::recordDailySolved(p, d, d) ? 1 : 0;
                }
            }
            // How many days this copy paid, for the test to add up.
            _exit(write(results[1], &paid, sizeof paid) == sizeof paid ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        copies.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    close(results[1]);
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int paid = 0, one = 0;
    while (read(results[0], &one, sizeof one) == sizeof one) paid += one;
    close(results[0]);
    EXPECT_EQ(paid, kDays);
    eng::FilePrefs p(dir);
    int solved = 0;
    for (int month = 1; month <= 4; ++month)
        solved += static_cast<int>(progress::dailySolvedDays(p, 2027, month).size());
    EXPECT_EQ(solved, kDays);
    EXPECT_EQ(progress::currentStreak(p, plusDays(first, kDays - 1)), kDays);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
