// The feel of a scroll view, driven by hand: pointer events and time given as
// numbers, no world. Positions are the content's (+ moves it up); the content may
// rest anywhere from 0 to 2000.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scroll_view.h"

namespace {

// A press becomes a drag once the pointer is farther than kSlop from where it went down, so the
// cases below sit just either side of 24. kFrame is in seconds and is the default step of run.
constexpr float kLo = 0, kHi = 2000, kSlop = 24, kFrame = 1.0f / 60;

// Pairs the motion with one clock, so that pointer events and steps share a time line. glide moves
// the pointer without stepping the motion, and run steps the motion without moving the pointer; a
// fling therefore shows up in run, after release.
struct Finger {
    eng::ScrollMotion m;
    double t = 0;
    explicit Finger(float start = 1000) {
        m.setLimits(kLo, kHi);
        m.setPosition(start);
    }
    bool press(float y, float x = 0) { return m.press({x, y}, t, kSlop); }
    // Moves the pointer from..to in equal steps, one a frame.
    void glide(float from, float to, int frames) {
        // Counting from 1 skips the pressed point, which press has already given, and ends exactly
        // on to. glide(0, 300, 6) moves 50 units per frame, so 300 units in 0.1 s make 3000 units
        // per second.
        for (int i = 1; i <= frames; ++i) {
            t += kFrame;
            m.move({0, from + (to - from) * static_cast<float>(i) / static_cast<float>(frames)}, t);
        }
    }
    void release() { m.release(t); }
    void run(float seconds, float dt = kFrame) {
        for (long i = std::lround(seconds / dt); i > 0; --i) {
            t += dt;
            m.step(dt);
        }
    }
};

TEST(ScrollMotion, AStillPressHoldsAndTheDragFollowsThePointerOneToOneOncePastTheSlop) {
    Finger f;
    f.press(500);
    EXPECT_FALSE(f.m.move({0, 500 + kSlop - 1}, f.t));
    EXPECT_FALSE(f.m.dragging());
    EXPECT_EQ(f.m.position(), 1000) << "inside the slop nothing moves";
    EXPECT_TRUE(f.m.move({0, 500 + kSlop + 1}, f.t));
    EXPECT_TRUE(f.m.dragging());
    // From here the point pressed stays under the pointer.
    for (float y : {525.0f, 700.0f, 300.0f, -400.0f, 1200.0f}) {
        f.m.move({0, y}, f.t);
        // Travel counts from the press and not from where the slop was crossed, so at 525 the
        // content stands at 1025 with the slop's 24 units made up.
        EXPECT_FLOAT_EQ(f.m.position(), 1000 + (y - 500)) << y;
    }
}

// dx and dy are offsets from the press. The slop is a straight-line distance: (16, 16) is about
// 22.6 units and stays a press, (18, -18) is about 25.5 and drags although neither axis passes 24.
struct SlopCase {
    const char* name;
    float dx, dy;
    bool drags;
};
void PrintTo(const SlopCase& c, std::ostream* os) { *os << c.name; }

class Slop : public ::testing::TestWithParam<SlopCase> {};

TEST_P(Slop, APressBecomesADragOnlyPastTheSlopInAnyDirection) {
    const SlopCase& c = GetParam();
    Finger f;
    f.press(500, 100);
    f.m.move({100 + c.dx, 500 + c.dy}, f.t);
    EXPECT_EQ(f.m.dragging(), c.drags);
    // Sideways drags move nothing: the view scrolls vertically only.
    EXPECT_FLOAT_EQ(f.m.position(), c.drags ? 1000 + c.dy : 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Slop,
    ::testing::Values(SlopCase{"up_inside", 0, 23, false}, SlopCase{"down_inside", 0, -23.9f, false},
                      SlopCase{"diagonal_inside", 16, 16, false}, SlopCase{"up_past", 0, 25, true},
                      SlopCase{"diagonal_past", 18, -18, true}, SlopCase{"sideways_past", 40, 0, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ScrollMotion, AQuickReleaseFlingsOnAndTheVelocityDecaysSmoothlyToRest) {
    Finger f(0);
    f.press(0);
    f.glide(0, 300, 6);  // 3000 units per second
    f.release();
    EXPECT_NEAR(f.m.velocity(), 3000, 1);
    EXPECT_TRUE(f.m.moving());
    float lastPos = f.m.position(), lastVel = f.m.velocity(), lastRatio = 0;
    int steps = 0;
    // The step cap ends the loop after some 33 seconds of motion if the velocity never gets to
    // zero, so a broken decay fails instead of hanging.
    while (f.m.velocity() != 0 && steps < 2000) {
        f.run(kFrame);
        ++steps;
        EXPECT_GT(f.m.position(), lastPos);
        EXPECT_LT(f.m.velocity(), lastVel);
        const float ratio = f.m.velocity() / lastVel;
        // The ratio is compared from the second step on, and not on the step that cuts the
        // velocity to zero, where it would be 0 and not the decay factor.
        if (f.m.velocity() != 0 && lastRatio != 0) {
            EXPECT_NEAR(ratio, lastRatio, 1e-3) << "smooth decay";
        }
        lastRatio = f.m.velocity() == 0 ? lastRatio : ratio;
        lastPos = f.m.position();
        lastVel = f.m.velocity();
    }
    EXPECT_EQ(f.m.velocity(), 0) << "comes to rest";
    // Coasting covers v / ln(1 / decelerationRate) in all.
    EXPECT_NEAR(f.m.position(), 300 + 3000 / std::log(1 / f.m.decelerationRate), 5);
    EXPECT_FALSE(f.m.moving());
}

TEST(ScrollMotion, TheFlingIsTheSameAtAnyFrameRate) {
    std::vector<float> ends;
    // Half a second is 15, 30, 72 and 5 whole steps of these sizes, so the runs cover equal time
    // and may differ only by how the motion integrates a step.
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144, 0.1f}) {
        Finger f(1200);
        f.press(0);
        f.glide(0, 200, 5);
        f.release();
        f.run(0.5f, dt);
        ends.push_back(f.m.position());
    }
    for (float e : ends) EXPECT_NEAR(e, ends[0], 2.0f);
}

TEST(ScrollMotion, NoFlingAfterThePointerStoodStillOrMovedSlowly) {
    Finger still;
    still.press(0);
    still.glide(0, 300, 6);
    // The clock moves on with no pointer event, so release has to notice that the last movement is
    // 0.2 s old.
    still.t += 0.2;  // held still before letting go
    still.release();
    EXPECT_EQ(still.m.velocity(), 0);

    Finger slow;
    slow.press(0);
    // 30 units are past the slop, so this is a real drag and its release speed of 30 is dropped to
    // exactly zero; otherwise the content would creep on from 1030.
    slow.glide(0, 30, 60);  // 30 units per second
    slow.release();
    EXPECT_EQ(slow.m.velocity(), 0);
    slow.run(1);
    EXPECT_FLOAT_EQ(slow.m.position(), 1030);
}

TEST(ScrollMotion, DraggedPastAnEndTheContentGivesWayLessAndLessAndNeverPastTheLimit) {
    for (float dir : {1.0f, -1.0f}) {
        Finger f(dir > 0 ? kHi : kLo);
        const float end = dir > 0 ? kHi : kLo;
        f.press(0);
        float last = 0, lastStep = 1e9f;
        for (float pull = 50; pull <= 20000; pull *= 1.5f) {
            f.m.move({0, dir * pull}, f.t);
            const float over = (f.m.position() - end) * dir;
            EXPECT_GT(over, last) << dir << " " << pull;
            EXPECT_LT(over, f.m.maxOverscroll) << dir << " " << pull;
            // Pulls grow by half each time, so under constant resistance the steps would too;
            // staying below 1.5 times the last step, with 1 unit of slack, means the resistance
            // rises.
            EXPECT_LT(over - last, lastStep * 1.5f + 1) << "gives way less and less";
            EXPECT_LT(over, pull);
            lastStep = over - last;
            last = over;
        }
        EXPECT_GT(last, f.m.maxOverscroll * 0.9f) << "a long pull comes close to the limit";
    }
}

TEST(ScrollMotion, LetGoPastAnEndItSpringsBackWithoutWobblingAndRestsExactlyAtTheEnd) {
    for (float dir : {1.0f, -1.0f}) {
        Finger f(dir > 0 ? kHi : kLo);
        const float end = dir > 0 ? kHi : kLo;
        f.press(0);
        f.m.move({0, dir * 600}, f.t);
        // The pause takes the drag's speed out of the release, leaving the spring alone to move
        // the content.
        f.t += 0.2;
        f.release();
        float last = (f.m.position() - end) * dir;
        ASSERT_GT(last, 0);
        for (int i = 0; i < 60; ++i) {
            f.run(kFrame);
            const float over = (f.m.position() - end) * dir;
            EXPECT_GE(over, 0) << "never swings past the end";
            EXPECT_LE(over, last) << "only ever comes back";
            last = over;
        }
        EXPECT_EQ(f.m.position(), end) << "rests exactly at the end within a second";
        EXPECT_FALSE(f.m.moving());
    }
}

TEST(ScrollMotion, AFlingIntoAnEndOvershootsALittleAndComesBack) {
    Finger f(1900);
    f.press(0);
    f.glide(0, 400, 5);  // 4800 units per second, towards the top limit
    f.release();
    // The drag has already asked for 1900 + 400 = 2300, past the end, and most tracks the farthest
    // the content gets in the 1.5 seconds after release.
    float most = 0;
    for (int i = 0; i < 90; ++i) {
        f.run(kFrame);
        most = std::max(most, f.m.position() - kHi);
        EXPECT_GE(f.m.position(), kLo);
    }
    EXPECT_GT(most, 20) << "an elastic end, not a wall";
    EXPECT_LE(most, f.m.maxOverscroll);
    EXPECT_EQ(f.m.position(), kHi);
    EXPECT_EQ(f.m.velocity(), 0);
}

TEST(ScrollMotion, APositionSetFromOutsideStandsAndStopsAnyMotion) {
    Finger f(500);
    f.press(0);
    f.glide(0, 300, 6);
    f.release();
    f.run(0.1f);
    ASSERT_TRUE(f.m.moving());
    f.m.setPosition(1234);
    EXPECT_FALSE(f.m.moving());
    f.run(1);
    EXPECT_EQ(f.m.position(), 1234);
    // Past an end it springs back at the next step.
    f.m.setPosition(kHi + 150);
    EXPECT_EQ(f.m.position(), kHi + 150);
    f.run(1);
    EXPECT_EQ(f.m.position(), kHi);
}

TEST(ScrollMotion, ASnapDuringADragCarriesOnFromTheNewPosition) {
    Finger f(500);
    f.press(0);
    f.m.move({0, 100}, f.t);
    f.m.setPosition(1500);
    // The snap moves the drag's base too: 50 units from the pointer's last place at 100 give 1550,
    // where the old base would give 650 and throw the snap away.
    f.m.move({0, 150}, f.t);
    EXPECT_FLOAT_EQ(f.m.position(), 1550);
}

TEST(ScrollMotion, APressCatchesMovingContentButNotContentAtRest) {
    Finger f(500);
    EXPECT_FALSE(f.press(0)) << "at rest";
    f.glide(0, 300, 6);
    f.release();
    f.run(0.05f);
    EXPECT_TRUE(f.press(0)) << "flinging";
    EXPECT_EQ(f.m.velocity(), 0);
    const float caughtAt = f.m.position();
    f.run(0.5f);
    EXPECT_EQ(f.m.position(), caughtAt) << "held where it was caught";
    f.release();
    EXPECT_FALSE(f.m.moving());
}

TEST(ScrollMotion, CaughtWhileSpringingBackItDragsOnFromWhereItIsWithoutAJump) {
    Finger f(kHi);
    f.press(0);
    f.m.move({0, 800}, f.t);
    f.t += 0.2;
    f.release();
    f.run(0.05f);
    const float shown = f.m.position();
    ASSERT_GT(shown, kHi);
    EXPECT_TRUE(f.press(0));
    f.m.move({0, 30}, f.t);  // just past the slop: the content moves a little, no jump
    EXPECT_GT(f.m.position(), shown);
    EXPECT_LT(f.m.position(), shown + 30);
    f.m.move({0, -3000}, f.t);  // back down past the pull and on into the content
    EXPECT_LT(f.m.position(), kHi);
}

TEST(ScrollMotion, TheWheelMovesAtOnceWithinTheLimitsAndStopsAFling) {
    Finger f(500);
    f.m.scrollBy(-180);
    EXPECT_EQ(f.m.position(), 320);
    // 320 - 1000 would be -680, which is cut at the limit at once instead of springing back.
    f.m.scrollBy(-1000);
    EXPECT_EQ(f.m.position(), kLo) << "no overscroll from the wheel";
    f.press(0);
    f.glide(0, 300, 6);
    f.release();
    ASSERT_TRUE(f.m.moving());
    f.m.scrollBy(10);
    EXPECT_FALSE(f.m.moving());
    // The press has not passed the slop, yet it already owns the position, so the wheel is ignored
    // before a drag starts.
    f.press(0);
    const float held = f.m.position();
    f.m.scrollBy(100);
    EXPECT_EQ(f.m.position(), held) << "ignored under a finger";
}

TEST(ScrollMotion, ContentThatFitsTheViewRestsAtItsOnlyPosition) {
    eng::ScrollMotion m;
    // An upper limit below the lower one collapses the range onto the lower, so 300 is where the
    // content rests. It still stretches under a drag.
    m.setLimits(300, 100);  // shorter than the view: pinned at the top
    m.setPosition(300);
    m.press({0, 0}, 0, kSlop);
    m.move({0, 200}, 0.05);
    m.move({0, 400}, 0.1);
    EXPECT_GT(m.position(), 300);
    m.release(0.1);
    for (int i = 0; i < 120; ++i) m.step(kFrame);
    EXPECT_EQ(m.position(), 300);
}

}  // namespace
