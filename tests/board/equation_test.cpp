// The equation reader and the tile arithmetic shared by the board and the checker.
#include "board/equation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// In every row numbers holds one entry more than ops, since n operators cut the text into n + 1
// pieces. A piece that can't be read still takes its place as 0, so operators and numbers stay
// lined up.
struct ParseCase {
    const char* equation;
    std::vector<float> numbers;
    std::vector<std::string> ops;
    float target;
};

// The target is worked out strictly left to right, without precedence: "2+3x4" is (2 + 3) x 4 =
// 20, not 14. In "5--3" the empty piece between the two minus signs counts as 0, so the target is
// 5 - 0 - 3 = 2. Capital X and * don't cut, so "2X3" stays one unreadable piece and gives the
// single number 0.
TEST(Equation, ParsesIntoNumbersOperatorsAndLeftToRightTarget) {
    const ParseCase cases[] = {
        {"5--3", {5, 0, 3}, {"-", "-"}, 2},
        {"-5+2", {0, 5, 2}, {"-", "+"}, -3},
        {"2X3", {0}, {}, 0},
        {"2*3", {0}, {}, 0},
        {"2+3x4", {2, 3, 4}, {"+", "x"}, 20},
        {"2x3+4", {2, 3, 4}, {"x", "+"}, 10},
        {"12/0", {12, 0}, {"/"}, kInf},
        {"", {0}, {}, 0},
        {"8x3-4/2", {8, 3, 4, 2}, {"x", "-", "/"}, 10},
        {"0x10", {0, 10}, {"x"}, 0},  // x always cuts, so no hex number here
        {" 1,000.5 + 2.5", {1000.5f, 2.5f}, {"+"}, 1003},
        {"6+2x5-1", {6, 2, 5, 1}, {"+", "x", "-"}, 39},
        {"1e3/8", {1000, 8}, {"/"}, 125},
        {"1/3x3", {1, 3, 3}, {"/", "x"}, 1},  // the float third times 3 is exactly 1
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.equation);
        board::Equation e = board::parseEquation(c.equation);
        EXPECT_EQ(e.numbers, c.numbers);
        EXPECT_EQ(e.ops, c.ops);
        // The comparison is exact, with no tolerance, so a change in float width or in the order
        // of the steps can show up here. Infinity equals itself and passes too.
        EXPECT_EQ(board::leftToRightTotal(e), c.target);
    }
}

// This case stands apart from the table because not-a-number never equals itself, so EXPECT_EQ on
// the target would fail.
TEST(Equation, ZeroOverZeroHasNotANumberTarget) {
    board::Equation e = board::parseEquation("0/0");
    EXPECT_EQ(e.numbers, (std::vector<float>{0, 0}));
    EXPECT_TRUE(std::isnan(board::leftToRightTotal(e)));
}

TEST(Equation, PiecesAreTheTextsBetweenOperators) {
    EXPECT_EQ(board::splitPieces("5--3"), (std::vector<std::string_view>{"5", "", "3"}));
    EXPECT_EQ(board::splitPieces(""), (std::vector<std::string_view>{""}));
    // A lone operator leaves an empty piece on each side; empty pieces are kept, not dropped.
    EXPECT_EQ(board::splitPieces("x"), (std::vector<std::string_view>{"", ""}));
}

struct PieceCase {
    const char* piece;
    bool readable;
    float value;  // 0 when unreadable
};

TEST(Equation, ReadsPiecesInTheInvariantFormatOnly) {
    const PieceCase cases[] = {
        {"2.5", true, 2.5f},
        {" 1,000.5 ", true, 1000.5f},
        {"1,234,567", true, 1234567.0f},
        {"\t7\n", true, 7.0f},
        {"1e3", true, 1000.0f},
        {"2.5E+1", true, 25.0f},
        {"15e-1", true, 1.5f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"007", true, 7.0f},
        {"1e39", true, kInf},  // beyond the float range: infinity, as the arithmetic would give
        {"Infinity", true, kInf},
        {" Infinity ", true, kInf},
        {"", false, 0},
        {"   ", false, 0},
        {".", false, 0},
        {"1.2.3", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"inf", false, 0},
        {"infinity", false, 0},
        {"0x10", false, 0},  // as a piece (it never is one in an equation)
        {"0X1A", false, 0},
        {"1 000", false, 0},
        {",5", false, 0},
        {"1,5.5,", false, 0},
        {"2,5", true, 25.0f},  // "," groups digits, it is never a decimal separator
        {"e5", false, 0},
        {"5e5.5", false, 0},
        {"12abc", false, 0},
        {"+3", false, 0},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.piece + "\"");
        // The flag starts as the opposite of the expected answer, so the check below passes only
        // if readPiece writes it for readable and unreadable pieces alike.
        bool ok = !c.readable;
        float v = board::readPiece(c.piece, &ok);
        EXPECT_EQ(ok, c.readable);
        EXPECT_EQ(v, c.value);
    }
    // Not-a-number needs isnan instead of a table row. The flag starts false, so readPiece has to
    // set it to true.
    bool ok = false;
    EXPECT_TRUE(std::isnan(board::readPiece(" NaN", &ok)));
    EXPECT_TRUE(ok);
}

TEST(Equation, OperatorCodesAndTileArithmetic) {
    EXPECT_EQ(board::operatorCode("+"), 1);
    EXPECT_EQ(board::operatorCode("-"), 2);
    EXPECT_EQ(board::operatorCode("x"), 3);
    EXPECT_EQ(board::operatorCode("/"), 4);
    // Codes are given only to the exact symbols; these two get 0, in line with the parser not
    // cutting at them.
    EXPECT_EQ(board::operatorCode("X"), 0);
    EXPECT_EQ(board::operatorCode("*"), 0);
    EXPECT_EQ(board::operatorCode(""), 0);

    EXPECT_EQ(board::applyOperator(1, 2.5f, 4.0f), 6.5f);
    EXPECT_EQ(board::applyOperator(2, 2.5f, 4.0f), -1.5f);
    EXPECT_EQ(board::applyOperator(3, 2.5f, 4.0f), 10.0f);
    EXPECT_EQ(board::applyOperator(4, 1.0f, 3.0f), 1.0f / 3.0f);
    EXPECT_EQ(board::applyOperator(4, 7.0f, 0.0f), kInf);
    // The infinity takes the sign of the dividend.
    EXPECT_EQ(board::applyOperator(4, -7.0f, 0.0f), -kInf);
    EXPECT_TRUE(std::isnan(board::applyOperator(4, 0.0f, 0.0f)));
    // A code outside 1 to 4 gives 0 and doesn't pass the left number through: 5 and 3 give 0, not
    // 5.
    EXPECT_EQ(board::applyOperator(0, 5.0f, 3.0f), 0.0f);
    EXPECT_EQ(board::applyOperator(5, 5.0f, 3.0f), 0.0f);
    // 32-bit, not wider: 16777216 + 1 is not representable in float.
    EXPECT_EQ(board::applyOperator(1, 16777216.0f, 1.0f), 16777216.0f);
}

}  // namespace
