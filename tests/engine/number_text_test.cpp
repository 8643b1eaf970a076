/*
 * Pins down the exact text that floats turn into, in a general form of up to seven significant
 * digits and in a form rounded to one decimal. Tables of value and expected text go through the
 * formatting calls with an explicit separator, so the results do not depend on the machine's
 * locale. The last two tests cover the format used when no separator is passed: first as set by
 * the test, then as read from the locale.
 */
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

const eng::NumberFormat kDot{'.'};
const eng::NumberFormat kComma{','};
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The comparison is made on text, so NaN can stand in a table although it is not equal to itself.
struct Case {
    float value;
    const char* text;
};

TEST(NumberText, GeneralFormatTable) {
    // The rows sit on both sides of the switches to an exponent: 9999999 stays plain and 10000000
    // does not, 0.0001 stays plain and 0.00001 does not. Trailing zeros are dropped, and the
    // exponent has a sign and at least two digits.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},  // no sign on zero
        {5.0f, "5"},
        {100.0f, "100"},
        {-7.0f, "-7"},
        {0.5f, "0.5"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},
        {0.1f + 0.2f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {-2.0f / 3.0f, "-0.6666667"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {99999999.0f, "1E+08"},  // rounding to 7 digits carries into the exponent
        {1e20f, "1E+20"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {0.0001f, "0.0001"},
        {0.000123456f, "0.000123456"},
        {0.00001f, "1E-05"},
        {-0.000015f, "-1.5E-05"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {kNaN, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::numberText(c.value, kDot), c.text) << "value " << c.value;
    }
}

TEST(NumberText, CommaSeparatorOnlyChangesTheSeparator) {
    const Case cases[] = {
        {2.5f, "2,5"},
        {1.0f / 3.0f, "0,3333333"},
        {12345678.0f, "1,234568E+07"},
        {0.000015f, "1,5E-05"},
        {1e7f, "1E+07"},
        {42.0f, "42"},
        {-kInf, "-Infinity"},
        {kNaN, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::numberText(c.value, kComma), c.text) << "value " << c.value;
    }
    EXPECT_EQ(eng::oneDecimalText(2.0f / 3.0f, kComma), "0,7");
}

TEST(NumberText, OneDecimalTable) {
    // Ties show the rounding: 2.25 gives 22.5, then 22, so "2.2". -0.04 gives -0.4, which rounds
    // to a negative zero and must print without its sign.
    const Case cases[] = {
        {2.25f, "2.2"},   {3.25f, "3.2"},       {0.15f, "0.2"},       {0.05f, "0"},         {2.35f, "2.4"},
        {-1.25f, "-1.2"}, {2.0f / 3.0f, "0.7"}, {1.0f / 3.0f, "0.3"}, {7.0f, "7"},          {-0.04f, "0"},
        {12.96f, "13"},   {1e10f, "1E+10"},     {kInf, "Infinity"},   {-kInf, "-Infinity"}, {kNaN, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::oneDecimalText(c.value, kDot), c.text) << "value " << c.value;
    }
}

// A finite result too large to be multiplied by ten in float has no decimals to
// shorten: it shows as itself, never as an infinity it is not.
TEST(NumberText, OneDecimalOfTheLargestFloatsStaysFinite) {
    const float big = std::numeric_limits<float>::max();
    // 3e38 times ten passes the float maximum of about 3.4028e38, while 3.4e37 times ten is 3.4e38
    // and just fits, so it takes the ordinary path.
    const Case cases[] = {
        {3e38f, "3E+38"},        {-3e38f, "-3E+38"},   {big, "3.402823E+38"},
        {-big, "-3.402823E+38"}, {3.4e37f, "3.4E+37"},  // times ten still fits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::oneDecimalText(c.value, kDot), c.text) << "value " << c.value;
        EXPECT_TRUE(std::isfinite(eng::roundToOneDecimal(c.value))) << "value " << c.value;
    }
}

// The product by ten is rounded half to even before the division: 22.5 -> 22,
// 23.5 -> 24, -12.5 -> -12.
TEST(NumberText, RoundToOneDecimalHalvesGoToEven) {
    EXPECT_EQ(2.25f * 10.0f, 22.5f);
    EXPECT_EQ(eng::roundToOneDecimal(2.25f), 22.0f / 10.0f);
    // The product must be taken in float. 2.35f is really about 2.3499999, and only the float
    // product lands on the tie 23.5; in double it would stay below and round down to 23.
    EXPECT_EQ(2.35f * 10.0f, 23.5f);
    EXPECT_EQ(eng::roundToOneDecimal(2.35f), 24.0f / 10.0f);
    EXPECT_EQ(-1.25f * 10.0f, -12.5f);
    EXPECT_EQ(eng::roundToOneDecimal(-1.25f), -12.0f / 10.0f);
    EXPECT_EQ(eng::roundToOneDecimal(0.25f), 0.2f);
    EXPECT_EQ(eng::roundToOneDecimal(-0.35f), -0.4f);  // -3.5 -> -4
    EXPECT_EQ(eng::roundToOneDecimal(1.24f), 1.2f);
    EXPECT_EQ(eng::roundToOneDecimal(1.26f), 1.3f);
    // 3e31 is far beyond the range of the integer types, so the rounding has to work on the float
    // itself.
    EXPECT_EQ(eng::roundToOneDecimal(3e30f), 3e31f / 10.0f);
}

TEST(NumberText, UserFormatFollowsTheFormatSetForTests) {
    // The user format is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    eng::NumberFormat saved = eng::userNumberFormat();
    eng::setUserNumberFormat(kComma);
    EXPECT_EQ(eng::numberText(0.5f), "0,5");
    EXPECT_EQ(eng::oneDecimalText(2.25f), "2,2");
    eng::setUserNumberFormat(kDot);
    EXPECT_EQ(eng::numberText(0.5f), "0.5");
    eng::setUserNumberFormat(saved);
}

// Reading the user's locale must leave the program's own numeric locale as it was
// (so printf and parsing elsewhere keep using '.').
TEST(NumberTextDeathTest, LocaleIsReadAndRestored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs this block in a freshly started process, so neither the
    // environment and locale changes nor a format set by an earlier test cross over. The exit code
    // is 0 only if the separator is a dot and the numeric locale is still "C".
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "C", 1);
            std::setlocale(LC_NUMERIC, "C");
            char sep = eng::userNumberFormat().decimalSeparator;
            const char* now = std::setlocale(LC_NUMERIC, nullptr);
            std::exit(sep == '.' && now && std::strcmp(now, "C") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
