// The board setup: numbers and hint operators in reading order, the links of the
// chain, the target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board/hint.h"
#include "board/numberbox.h"
#include "board_fixture.h"

namespace test {
namespace {

class Setup : public BoardTest {
protected:
    float val(const std::string& path) { return tw.obj(path)->get<board::numberbox>()->val; }
    board::hint* label(int n, bool right) {
        return tw.obj(tilePath(n, right) + "/hintholder/hint")->get<board::hint>();
    }
};

TEST_F(Setup, NumbersAndHintsGoInReadingOrderLeftBeforeRight) {
    // The list gives the tiles on each line: 2 + 1 + 2 = 5, one for each operator. Six numbers are
    // cut from the equation; the first goes to its own box and the other five to the tiles.
    open("1+2-3x4/5+6", {2, 1, 2});
    EXPECT_EQ(val("Board/firstnumber"), 1);
    EXPECT_EQ(val(line(1) + "/left_number"), 2);
    EXPECT_EQ(val(line(1) + "/right_number"), 3);
    EXPECT_EQ(val(line(2) + "/left_number"), 4);
    EXPECT_EQ(val(line(3) + "/left_number"), 5);
    EXPECT_EQ(val(line(3) + "/right_number"), 6);

    // Each tile hints at the operator in front of its own number, and the hint numbers run from 1
    // to 5 along the equation, across the line breaks.
    const struct {
        int line;
        bool right;
        const char* txt;
        int number;
    } hints[] = {
        {1, false, "+", 1}, {1, true, "-", 2}, {2, false, "x", 3}, {3, false, "/", 4}, {3, true, "+", 5}};
    for (auto& h : hints) {
        board::hint* l = label(h.line, h.right);
        EXPECT_EQ(l->hinttxt, h.txt) << "line " << h.line << (h.right ? " right" : " left");
        EXPECT_EQ(l->hintnumber, h.number) << "line " << h.line << (h.right ? " right" : " left");
    }
    EXPECT_EQ(controller()->hintspossible, 5);
    // The boxes show their numbers from the first frame on; the hints stay hidden.
    EXPECT_EQ(tw.text(line(3) + "/right_number/text"), "6");
    EXPECT_EQ(tw->findAllWithTag("hint").size(), 5u);
    EXPECT_FALSE(tw.active(tilePath(1) + "/hintholder/hint"));
    EXPECT_FALSE(tw.obj(tilePath(1) + "/hintholder")->get<eng::SpriteRenderer>()->enabled());
}

TEST_F(Setup, EachResultBoxStartsFromThePreviousResultBox) {
    open("1+2-3x4", {1, 2});
    EXPECT_EQ(box(1)->lastnumber.get(), tw.obj("Board/firstnumber"));
    // The second line starts from the first line's result box and not from a number of the
    // equation, so a changed result carries on down the chain.
    EXPECT_EQ(box(2)->lastnumber.get(), tw.obj(line(1) + "/centre_number"));
    EXPECT_TRUE(box(1)->isfirstline && !box(1)->islastline);
    EXPECT_TRUE(box(2)->islastline && !box(2)->isfirstline);
}

// No operator binds tighter than another. 8x3-4/2 runs 24, 20, 10, where the usual precedence
// would give 22; likewise 2+3x4 is 5 x 4 = 20 and not 14. Dividing by zero follows float rules and
// gives infinity.
TEST_F(Setup, TheTargetIsTheStrictLeftToRightTotal) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* equation;
        std::vector<int> lines;
        float target;
        int hints;
        const char* label;
    } cases[] = {
        {"8x3-4/2", {1, 1, 1}, 10, 3, "10"},
        {"2+3x4", {1, 1}, 20, 2, "20"},
        {"2x3+4", {1, 1}, 10, 2, "10"},
        {"5--3", {1, 1}, 2, 2, "2"},    // an empty piece reads 0: 5 - 0 - 3
        {"-5+2", {1, 1}, -3, 2, "-3"},  // so does a leading one: 0 - 5 + 2
        {"2X3", {}, 0, 0, "0"},         // no operator, one unreadable piece
        {"12/0", {1}, inf, 1, "Infinity"},
        {"", {}, 0, 0, "0"},
    };
    for (auto& c : cases) {
        // All the cases use the scene name "1", so each gets a world of its own.
        TestWorld fresh;
        level::LevelData d;
        d.equation = c.equation;
        d.lines = c.lines;
        // The level data is captured by value, giving the scene builder its own copy.
        fresh->addScene("1", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        fresh.loadScene("1");
        auto* gs = fresh.obj("Main Camera")->get<level::game_script>();
        EXPECT_EQ(gs->targetnumber, c.target) << c.equation;
        EXPECT_EQ(gs->hintspossible, c.hints) << c.equation;
        EXPECT_EQ(fresh.text("Isle/target"), c.label) << c.equation;
    }
}

// Pieces that cannot be read become 0 and keep their place. In "2*3+1" the "*" does not cut, so
// "2*3" is one unreadable piece and the board gets 0, then "+" and 1.
TEST_F(Setup, EmptyAndUnreadablePiecesPutZeroOnTheBoard) {
    const struct {
        const char* equation;
        std::vector<int> lines;
        std::vector<float> numbers;  // first number, then each line's left box
        std::vector<const char*> hints;
    } cases[] = {
        {"-5+2", {1, 1}, {0, 5, 2}, {"-", "+"}},  // a leading "-" cuts off an empty piece
        {"5--3", {1, 1}, {5, 0, 3}, {"-", "-"}},  // so do two operators in a row
        {"2X3", {}, {0}, {}},                     // neither "X" nor "*" is an operator
        {"2*3+1", {1}, {0, 1}, {"+"}},
    };
    int scene = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.equation);
        // These cases share the fixture's world, so every scene needs a new name.
        open(c.equation, c.lines, "case" + std::to_string(++scene));
        EXPECT_EQ(val("Board/firstnumber"), c.numbers[0]);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            // The numbers are shifted by one against the lines, because entry 0 belongs to the
            // first box.
            EXPECT_EQ(val(line(n) + "/left_number"), c.numbers[i + 1]) << "line " << n;
            EXPECT_EQ(label(n, false)->hinttxt, c.hints[i]) << "line " << n;
        }
        EXPECT_EQ(controller()->hintspossible, static_cast<int>(c.hints.size()));
    }
}

TEST_F(Setup, NumberBoxesShowTheirNumbersUnshortened) {
    // Only the result boxes round to one decimal; a number box shows what the
    // equation says.
    open("0.05+2.25x3", {1, 1});
    tw.frames(1);
    EXPECT_EQ(tw.text("Board/firstnumber/text"), "0.05");
    EXPECT_EQ(tw.text(line(1) + "/left_number/text"), "2.25");
    choose(1, 1);
    tw.frames(2);
    EXPECT_EQ(result(1), "2.3");
    // The rounding is for display only. The answer keeps the full float sum, so errors from
    // rounding do not pass to the next line.
    EXPECT_EQ(box(1)->answer, 0.05f + 2.25f);
}

TEST_F(Setup, NotANumberTargetShowsNaN) {
    open("0/0", {1});
    // NaN is equal to nothing, itself included, so a plain comparison could never succeed here.
    EXPECT_TRUE(std::isnan(controller()->targetnumber));
    EXPECT_EQ(tw.text("Isle/target"), "NaN");
}

}  // namespace
}  // namespace test
