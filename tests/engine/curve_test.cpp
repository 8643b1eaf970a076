#include "engine/curve.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationCurve, LinearHitsEndsMidpointAndClamps) {
    eng::AnimationCurve c = eng::AnimationCurve::linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.evaluate(3.0f), 6.0f);
    EXPECT_FLOAT_EQ(c.evaluate(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(c.evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(c.evaluate(-10.0f), 2.0f);
    EXPECT_FLOAT_EQ(c.evaluate(10.0f), 6.0f);
}

TEST(AnimationCurve, EaseInOutIsFlatAtTheEndsAndSymmetric) {
    eng::AnimationCurve c = eng::AnimationCurve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
    // Smoothstep 3s^2 - 2s^3: slow at the start, then faster than a line.
    EXPECT_FLOAT_EQ(c.evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(c.evaluate(0.75f), 0.84375f);
}

TEST(AnimationCurve, TangentsScaleWithTheKeyInterval) {
    // Slope 1 per second at both keys over 4 s from 0 to 4: exactly the line v = t.
    eng::AnimationCurve c({{0.0f, 0.0f, 1.0f, 1.0f}, {4.0f, 4.0f, 1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(c.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(3.0f), 3.0f);
    // Three keys: each segment uses its own pair.
    eng::AnimationCurve up_down({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, 0, 0, 0}});
    EXPECT_FLOAT_EQ(up_down.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(up_down.evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(up_down.evaluate(2.0f), 0.5f);
    EXPECT_FLOAT_EQ(up_down.evaluate(5.0f), 0.0f);
}

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(eng::AnimationCurve().evaluate(1.0f), 0.0f);
    eng::AnimationCurve one({{2.0f, 7.0f, 0, 0}});
    EXPECT_EQ(one.evaluate(0.0f), 7.0f);
    EXPECT_EQ(one.evaluate(9.0f), 7.0f);
}

}  // namespace
