// The day's share text: what a player posts, giving nothing of the answer away.
#include "level/daily_share.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using eng::CivilDate;

const std::string kLink = "https://example.test/store/apps/details?id=island.operators";
const std::string kSolved = "\xF0\x9F\x9F\xA1";
const std::string kOpen = "\xE2\x9A\xAA";

int count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
    return n;
}

TEST(DailyShare, SaysTheDateTheResultTheHintsAndOneSymbolPerLine) {
    const struct {
        CivilDate date;
        bool solved;
        int hints;
        const char* head;
    } cases[] = {
        {{2027, 1, 2},
         true,
         0,
         "Operator Isle daily puzzle, Saturday 2 January 2027\nSolved with no hints\n"},
        {{2027, 1, 4}, true, 1, "Operator Isle daily puzzle, Monday 4 January 2027\nSolved with 1 hint\n"},
        {{2028, 2, 29},
         false,
         3,
         "Operator Isle daily puzzle, Tuesday 29 February 2028\nNot solved yet, 3 hints used\n"},
        {{2027, 12, 31},
         false,
         0,
         "Operator Isle daily puzzle, Friday 31 December 2027\nNot solved yet, no hints used\n"},
        {{2027, 12, 31},
         true,
         -2,
         "Operator Isle daily puzzle, Friday 31 December 2027\nSolved with no hints\n"},
    };
    for (const auto& c : cases) {
        const level::DailyBoard b = level::dailyBoard(c.date);
        const std::string text = level::dailyShareText(b, c.solved, c.hints, kLink);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind(c.head, 0), 0u);
        const std::string tail = "\nDownload Now: " + kLink;
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);  // the link last
        const int lines = static_cast<int>(b.level.lines.size());
        EXPECT_EQ(count(text, kSolved), c.solved ? lines : 0);
        EXPECT_EQ(count(text, kOpen), c.solved ? 0 : lines);
    }
}

TEST(DailyShare, NeverShowsAnOperatorOrANumberOfTheBoard) {
    const long long first = eng::daysFromCivil({2027, 1, 1});
    for (long long d = first; d < first + 70; ++d) {
        const level::DailyBoard b = level::dailyBoard(eng::civilFromDays(d));
        for (bool solved : {false, true}) {
            for (int hints : {0, 2}) {
                const std::string text = level::dailyShareText(b, solved, hints, kLink);
                SCOPED_TRACE(b.level.equation + "\n" + text);
                const std::string body = text.substr(0, text.size() - kLink.size());
                for (char op : {'+', '-', 'x', '/', '*'}) EXPECT_EQ(body.find(op), std::string::npos) << op;
                // The only numbers are the day, the year and the hints.
                std::set<std::string> allowed = {std::to_string(b.date.day), std::to_string(b.date.year),
                                                 std::to_string(hints)};
                for (size_t i = 0; i < body.size();) {
                    if (!std::isdigit(static_cast<unsigned char>(body[i]))) {
                        ++i;
                        continue;
                    }
                    size_t j = i;
                    while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
                    EXPECT_TRUE(allowed.count(body.substr(i, j - i))) << body.substr(i, j - i);
                    i = j;
                }
            }
        }
    }
}

TEST(DailyShare, DependsOnNothingButTheDateTheResultAndTheLineCount) {
    // Two boards of one date with the same lines but other operators and numbers
    // share the same text: nothing of the answer can be read from it.
    level::DailyBoard a = level::dailyBoard({2027, 1, 7});
    level::DailyBoard b = a;
    b.level.equation = "1+1+1+1+1+1";
    EXPECT_EQ(level::dailyShareText(a, true, 1, kLink), level::dailyShareText(b, true, 1, kLink));
    EXPECT_EQ(level::dailyShareText(a, false, 0, kLink), level::dailyShareText(b, false, 0, kLink));
    b.level.lines.push_back(1);
    EXPECT_NE(level::dailyShareText(a, true, 1, kLink), level::dailyShareText(b, true, 1, kLink));
}

}  // namespace
