// The line evaluation chain: "--" until a line and every line before it have
// their operators, exact values passed on, one-decimal texts, clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board_fixture.h"
#include "engine/components.h"

namespace test {
namespace {

// Counts the fixed steps of the world.
class StepCounter : public eng::Behaviour {
public:
    int steps = 0;
    void onFixedStep() override { ++steps; }
};

using Chain = BoardTest;

enum : int { kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4 };

TEST_F(Chain, EightTimesThreeMinusFourDividedByTwo) {
    open("8x3-4/2", {1, 1, 1});
    choose(1, kTimes);
    choose(2, kMinus);
    choose(3, kDivide);
    tw.frames(2);
    EXPECT_EQ(result(1), "24");
    EXPECT_EQ(result(2), "20");
    EXPECT_EQ(result(3), "10");
    EXPECT_EQ(box(3)->answer, controller()->targetnumber);
    EXPECT_EQ(box(3)->answer, 10.0f);
}

TEST_F(Chain, OneFixedStepCarriesAChangeThroughEveryLine) {
    // Tiles set between two steps (two quick taps) reach the last line in the very
    // next step: the lines are evaluated in chain order.
    open("8x3-4/2", {1, 1, 1});
    auto* counter = tw.obj("Board")->add<StepCounter>();
    tile(1)->clickindex = kTimes;
    tile(2)->clickindex = kMinus;
    tile(3)->clickindex = kDivide;
    while (counter->steps == 0) tw->step(0.005f);
    ASSERT_EQ(counter->steps, 1);
    EXPECT_EQ(box(3)->answer, 10.0f);
    EXPECT_EQ(result(3), "10");
}

TEST_F(Chain, AnUnchosenFirstTileKeepsEveryLineAtDashes) {
    open("8x3-4/2", {1, 1, 1});
    choose(2, kMinus);
    choose(3, kDivide);
    tw.frames(3);
    EXPECT_EQ(result(1), "--");
    EXPECT_EQ(result(2), "--");
    EXPECT_EQ(result(3), "--");
    EXPECT_FALSE(box(2)->alloperatorsused);
    EXPECT_FALSE(box(3)->alloperatorsused);
}

TEST_F(Chain, LinesAfterAnIncompleteLineKeepTheirText) {
    open("8x3-4/2", {1, 1, 1});
    // Texts that the evaluation must leave alone: the lines' own tiles are chosen
    // but the first line's is not.
    tw.obj(line(2) + "/centre_number/text")->get<eng::WorldText>()->text = "kept2";
    tw.obj(line(3) + "/centre_number/text")->get<eng::WorldText>()->text = "kept3";
    tile(2)->clickindex = kMinus;
    tile(3)->clickindex = kDivide;
    tw.frames(5);
    EXPECT_EQ(result(1), "--");
    EXPECT_EQ(result(2), "kept2");
    EXPECT_EQ(result(3), "kept3");
    // Choosing the first tile completes the chain.
    choose(1, kTimes);
    tw.frames(2);
    EXPECT_EQ(result(3), "10");
}

TEST_F(Chain, TwoNumberLineShowsItsCloud) {
    open("6+2x5-1", {2, 1});
    EXPECT_FALSE(cloudShown(1));
    choose(1, kPlus);
    choose(1, kTimes, true);
    choose(2, kMinus);
    tw.frames(2);
    EXPECT_TRUE(cloudShown(1));
    EXPECT_EQ(cloud(1), "8");
    EXPECT_EQ(result(1), "40");
    EXPECT_EQ(result(2), "39");
    EXPECT_EQ(box(2)->answer, 39.0f);
    EXPECT_EQ(box(2)->answer, controller()->targetnumber);
}

TEST_F(Chain, LeftTileAloneShowsTheCloudButNotTheLine) {
    open("6+2x5-1", {2, 1});
    choose(1, kMinus);
    tw.frames(2);
    EXPECT_TRUE(cloudShown(1));
    EXPECT_EQ(cloud(1), "4");
    EXPECT_EQ(result(1), "--");
    EXPECT_EQ(result(2), "--");
}

TEST_F(Chain, RightTileAloneShowsNoCloud) {
    open("6+2x5-1", {2, 1});
    choose(1, kTimes, true);
    tw.frames(2);
    EXPECT_FALSE(cloudShown(1));
    EXPECT_EQ(result(1), "--");
}

TEST_F(Chain, ACloudWaitsForTheLinesBeforeIt) {
    open("3+6+2x5", {1, 2});
    choose(2, kPlus);
    tw.frames(2);
    EXPECT_FALSE(cloudShown(2)) << "the first line is incomplete";
    // The intermediate value is computed all the same, from the first line's
    // untouched answer of 0.
    EXPECT_EQ(box(2)->cloudanswer, 2.0f);
    choose(1, kPlus);
    tw.frames(2);
    EXPECT_TRUE(cloudShown(2));
    EXPECT_EQ(cloud(2), "11");
    EXPECT_EQ(result(2), "--");
}

TEST_F(Chain, ExactValuesPassOnWhileTextsShowOneDecimal) {
    const struct {
        const char* equation;
        std::vector<int> ops;  // the code of each line's tile
        std::vector<const char*> texts;
    } cases[] = {
        {"1/3x3", {kDivide, kTimes}, {"0.3", "1"}},  // the float third times 3 is exactly 1
        {"9/4", {kDivide}, {"2.2"}},                 // 22.5 rounds to the even 22
        {"47/20", {kDivide}, {"2.4"}},               // 2.35 x 10 is exactly 23.5: to 24
        {"5/0+1", {kDivide, kPlus}, {"Infinity", "Infinity"}},
        {"0/0x2", {kDivide, kTimes}, {"NaN", "NaN"}},
        {"1-4/8", {kMinus, kDivide}, {"-3", "-0.4"}},
    };
    int scene = 0;
    for (auto& c : cases) {
        std::vector<int> kinds(c.ops.size(), 1);
        open(c.equation, kinds, "case" + std::to_string(++scene));  // a fresh board each time
        for (size_t i = 0; i < c.ops.size(); ++i) choose(static_cast<int>(i) + 1, c.ops[i]);
        tw.frames(2);
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(result(static_cast<int>(i) + 1), c.texts[i]) << c.equation << " line " << i + 1;
    }
}

TEST_F(Chain, ThirdTimesThreeIsExactlyOne) {
    open("1/3x3", {1, 1});
    choose(1, kDivide);
    choose(2, kTimes);
    tw.frames(2);
    EXPECT_EQ(box(1)->answer, 1.0f / 3.0f);
    EXPECT_EQ(box(2)->answer, 1.0f);
}

TEST_F(Chain, DivisionByZeroCarriesInfinityOn) {
    open("5/0x0", {1, 1});  // the target, infinity times 0, is no number: never won
    choose(1, kDivide);
    choose(2, kMinus);
    tw.frames(2);
    EXPECT_EQ(box(1)->answer, std::numeric_limits<float>::infinity());
    EXPECT_EQ(box(2)->answer, std::numeric_limits<float>::infinity());
    EXPECT_EQ(result(2), "Infinity");
}

TEST_F(Chain, AnInfiniteTargetCanBeReachedButNotANumberNever) {
    const struct {
        const char* equation;
        bool won;
    } cases[] = {{"12/0", true}, {"0/0", false}};
    int scene = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.equation);
        open(c.equation, {1}, "case" + std::to_string(++scene));
        choose(1, kDivide);
        tw.frames(2);
        EXPECT_EQ(std::isinf(box(1)->answer), c.won);
        EXPECT_EQ(std::isnan(box(1)->answer), !c.won);
        EXPECT_EQ(controller()->victoryachieved, c.won);
    }
}

TEST_F(Chain, NothingIsEvaluatedBeforeTheControllerAllowsIt) {
    open("8x3", {1});
    controller()->startcalculations = false;
    tw.obj(line(1) + "/centre_number/text")->get<eng::WorldText>()->text = "";
    tile(1)->clickindex = kTimes;
    tw.frames(5);
    EXPECT_EQ(result(1), "");
    EXPECT_EQ(box(1)->answer, 0.0f);
    controller()->startcalculations = true;
    tw.frames(2);
    EXPECT_EQ(result(1), "24");
}

}  // namespace
}  // namespace test
