// Long numbers on the board stay readable: a result badge or star widens into a
// pill, on one line or split before the exponent, never under 40 units, and the
// number's own text stays as the game writes it.
#include "scenes/number_pill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr float kReadable = 40.0f / 192.0f;
const scenes::PillShape kBadge{0.57f, 0.46f, 0.24f, 1.16f, 0.70f, 0.34f};
const scenes::PillShape kStar{0.51f, 0.42f, 0.215f, 1.50f, 0.80f, 0.34f};

TEST(NumberPill, ShortNumbersKeepTheRoundShapeLongOnesAPillTheyFit) {
    struct Case {
        const char* text;
        const scenes::PillShape* shape;
        bool pill;
        int lines;
    };
    const Case cases[] = {
        {"--", &kBadge, false, 0},          {"12", &kBadge, false, 0},
        {"-100", &kBadge, false, 0},        {"12.5", &kBadge, false, 0},
        {"-4126682", &kBadge, true, 1},     {"412668.2", &kBadge, true, 1},
        {"2.171938E+07", &kBadge, true, 2}, {"-2.171938E-05", &kBadge, true, 2},
        {"4.126682E+08", &kStar, true, 2},  {"296", &kStar, false, 0},
        {"9999", &kStar, false, 0},         {"12345", &kStar, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const scenes::PillLayout l = scenes::pillLayout(c.text, *c.shape);
        EXPECT_EQ(l.pill, c.pill);
        if (!c.pill) {
            // The round shape draws it no smaller than the pill would.
            EXPECT_GE(c.shape->roundTextWidth / scenes::numberTextWidth(c.text), c.shape->smallestRound);
            continue;
        }
        std::string joined = l.lines;
        const size_t nl = joined.find('\n');
        EXPECT_EQ(nl == std::string::npos ? 1 : 2, c.lines);
        if (nl != std::string::npos) joined.erase(nl, 1);
        EXPECT_EQ(joined, c.text) << "the same characters, in order";
        EXPECT_GE(l.font, kReadable);
        EXPECT_LE(l.size.x, c.shape->width);
        EXPECT_GE(l.size.x, l.size.y);
        // Every line fits inside the pill at that size.
        size_t start = 0;
        while (start <= l.lines.size()) {
            const size_t end = std::min(l.lines.find('\n', start), l.lines.size());
            EXPECT_LE(scenes::numberTextWidth(l.lines.substr(start, end - start)) * l.font, l.size.x * 0.87f);
            start = end + 1;
        }
    }
}

}  // namespace
