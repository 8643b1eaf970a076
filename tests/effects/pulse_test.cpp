// Scale pulses, growth, glows and spins.
#include <vector>

#include "effects/button_grow.h"
#include "effects/flare.h"
#include "effects/grow.h"
#include "effects/rotate_star.h"
#include "effects_fixture.h"

namespace {

using eng::Vec3;

// Adds nothing to the fixture; it gives these tests their suite name and a common base for the
// parameterised and flare suites.
class PulseTest : public test::EffectsTest {};

// --- button_grow

struct PulseCase {
    // Becomes the test name's suffix, so it must be unique within the suite and hold just letters,
    // digits and underscores.
    const char* name;
    float startX;
    std::vector<float> xs;  // x after each call
};

class ButtonGrowSteps : public PulseTest, public ::testing::WithParamInterface<PulseCase> {};

// Calls scalefunc() directly instead of letting frames pass, so each expected value belongs to
// exactly one call.
TEST_P(ButtonGrowSteps, TurnsAtTheBoundsAndMovesEveryAxisAlike) {
    const PulseCase& c = GetParam();
    effects::button_grow* b = nullptr;
    eng::GameObject* o = nullptr;
    build([&] {
        o = tw->create("button");
        // The axes start 1 and 2 apart, so in below_min z begins at 2.25, above max, while x is
        // below min. If y or z were held to the bounds on their own, the differences checked below
        // would change.
        o->localScale = {c.startX, c.startX + 1, c.startX + 2};
        b = o->add<effects::button_grow>();
        b->min = 0.5f;
        b->max = 1.5f;
        b->speed = 0.25f;
        b->setEnabled(false);  // stepped by hand here
    });
    for (size_t i = 0; i < c.xs.size(); ++i) {
        b->scalefunc();
        // ASSERT stops at the first wrong call, since each later value builds on the one before.
        ASSERT_FLOAT_EQ(o->localScale.x, c.xs[i]) << "call " << i + 1;
        ASSERT_FLOAT_EQ(o->localScale.y - o->localScale.x, 1.0f);
        ASSERT_FLOAT_EQ(o->localScale.z - o->localScale.x, 2.0f);
    }
}

// A call that reaches a bound by moving also turns the direction, so the next call already moves
// back: 0.5 is followed by 0.75, with no repeated value. Off the grid, 0.6 is still above min, so
// one more step goes to 0.35, and at the other end 1.35 goes on to 1.6. Nothing is clamped to the
// bound.
INSTANTIATE_TEST_SUITE_P(
    Starts, ButtonGrowSteps,
    ::testing::Values(
        // Below min: the first call only turns it, growth begins with the second.
        PulseCase{"below_min", 0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.25f}},
        // At max: it shrinks first and turns only at min.
        PulseCase{"at_max", 1.5f, {1.25f, 1.0f, 0.75f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.25f}},
        // Between: down to min first, then up to max.
        PulseCase{"between", 1.0f, {0.75f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.25f}},
        // Off the grid: it passes each bound by less than a step before it turns.
        PulseCase{"off_grid", 1.1f, {0.85f, 0.6f, 0.35f, 0.6f, 0.85f, 1.1f, 1.35f, 1.6f, 1.35f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a component that is disabled from the moment it is built: it must leave the scale alone
// for a whole second and then begin by shrinking from 1.
TEST_F(PulseTest, ButtonGrowLeftDisabledOnAnInterfaceButtonPulsesOnceEnabled) {
    eng::GameObject* o = nullptr;
    effects::button_grow* b = nullptr;
    build([&] {
        o = ui("level_button", {0, 0});
        o->add<eng::Image>();
        o->add<eng::Button>();
        b = o->add<effects::button_grow>();
        b->min = 0.9f;
        b->max = 1.1f;
        b->speed = 0.02f;
        b->setEnabled(false);
    });
    tw.seconds(1);
    EXPECT_EQ(o->localScale, (Vec3{1, 1, 1}));
    b->setEnabled(true);
    // Frames of 0.05 s: one call a frame, the first in the frame it starts.
    tw.frames(1, 0.05f);
    // One step down from the untouched scale: 1 - 0.02.
    EXPECT_FLOAT_EQ(o->localScale.x, 0.98f);
    float lowest = 1, highest = 0;
    // From 0.98 it takes 4 calls down to 0.9 and 10 up to 1.1, and a full cycle is 20 calls, so 40
    // frames visit both bounds more than once.
    for (int i = 0; i < 40; ++i) {
        tw.frames(1, 0.05f);
        lowest = std::min(lowest, o->localScale.x);
        highest = std::max(highest, o->localScale.x);
    }
    // The tolerance is just over one step of 0.02, because rounding in the repeated additions can
    // carry the scale one step past a bound.
    EXPECT_NEAR(lowest, 0.9f, 0.021f);
    EXPECT_NEAR(highest, 1.1f, 0.021f);
    // Paused, the timed calls stand still.
    tw->setTimeScale(0);
    const Vec3 held = o->localScale;
    tw.frames(50);
    EXPECT_EQ(o->localScale, held);
}

// --- grow

struct GrowCase {
    const char* name;
    float start, factor;
    // The list runs on after growth ends, so the repeated values at its end prove that the scale
    // then stays put.
    std::vector<float> xs;  // x after each frame from the start frame on
};

class GrowSteps : public PulseTest, public ::testing::WithParamInterface<GrowCase> {};

// Growth begins in the start frame itself. The bound is tested before a step and the result is not
// clamped: 0.9 is below 1, so it becomes 1.15 and stays there.
TEST_P(GrowSteps, GrowsByFactorPerFrameUntilXReachesFinalScale) {
    const GrowCase& c = GetParam();
    eng::GameObject* o = nullptr;
    build([&] {
        o = tw->create("thing");
        // z starts apart from x and y to show that it gets the same increment and has no bound of
        // its own.
        o->localScale = {c.start, c.start, 0.5f};
        auto* g = o->add<effects::grow>();
        g->finalscale = 1;
        g->factor = c.factor;
    });
    for (size_t i = 0; i < c.xs.size(); ++i) {
        tw.frames(1);
        ASSERT_FLOAT_EQ(o->localScale.x, c.xs[i]) << "frame " << i + 1;
        ASSERT_FLOAT_EQ(o->localScale.y, c.xs[i]);
        ASSERT_FLOAT_EQ(o->localScale.z, 0.5f + (c.xs[i] - c.start));
    }
}

// With a zero factor x never reaches finalscale, and the object simply keeps its size.
INSTANTIATE_TEST_SUITE_P(Cases, GrowSteps,
                         ::testing::Values(GrowCase{"to_the_bound", 0.5f, 0.25f, {0.75f, 1.0f, 1.0f, 1.0f}},
                                           GrowCase{"past_the_bound", 0.9f, 0.25f, {1.15f, 1.15f, 1.15f}},
                                           GrowCase{
                                               "zero_factor", 0.5f, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
                                           GrowCase{"already_there", 1.0f, 0.25f, {1.0f, 1.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- flare

class FlareTest : public PulseTest {
protected:
    eng::GameObject* glow = nullptr;
    // Tells whether the object still exists after the flare has removed it; the tests ask this
    // instead of touching glow.
    eng::ObjRef ref;
    void makeFlare(float startY, float maxscale, float factor) {
        build([&] {
            glow = tw->create("glow");
            // x and z get distinct values so that a test can tell that the stretch touches y
            // alone.
            glow->localScale = {2, startY, 3};
            auto* sr = glow->add<eng::SpriteRenderer>();
            // Starts fully transparent, so the alpha after the first frame equals the factor.
            sr->color = {1, 1, 1, 0};
            auto* f = glow->add<effects::flare>();
            f->maxscale = maxscale;
            f->factor = factor;
        });
        ref = glow;
    }
    float alpha() const { return glow->get<eng::SpriteRenderer>()->color.a; }
};

// The height step itself grows by factor each frame: 0.25, 0.5, 0.75, 1, 1.25, which add up to the
// heights below. The maxscale of 100 is far off, so neither the stop nor the removal interferes.
TEST_F(FlareTest, FadesInByFactorAndStretchesFasterEveryFrame) {
    makeFlare(0, 100, 0.25f);
    const float alphas[] = {0.25f, 0.5f, 0.75f, 0.75f, 0.75f};  // 1 and above are never written
    const float heights[] = {0.25f, 0.75f, 1.5f, 2.5f, 3.75f};
    for (int i = 0; i < 5; ++i) {
        tw.frames(1);
        EXPECT_FLOAT_EQ(alpha(), alphas[i]) << "frame " << i + 1;
        EXPECT_FLOAT_EQ(glow->localScale.y, heights[i]) << "frame " << i + 1;
    }
    EXPECT_EQ(glow->localScale.x, 2.0f);
    EXPECT_EQ(glow->localScale.z, 3.0f);
}

// The removal wait is about 60 frames from when the height gets there. The object is still present
// after 59 frames in all and gone after 65, which brackets a removal one second after the third or
// fourth frame.
TEST_F(FlareTest, GoesOneSecondAfterItsHeightReachesMaxScale) {
    makeFlare(0, 1.4f, 0.25f);
    tw.frames(3);  // 0.25, 0.75, 1.5: reached in the third frame
    ASSERT_GE(glow->localScale.y, 1.4f);
    tw.frames(1);
    EXPECT_FLOAT_EQ(glow->localScale.y, 1.5f);  // it stretches no more
    tw.frames(55);
    EXPECT_TRUE(ref);
    tw.frames(6);
    EXPECT_FALSE(ref);
}

// With a height of 2 against a maxscale of 1 there is nothing to stretch, but the fade still runs.
// The wait begins at once: present after 58 frames, gone after 62.
TEST_F(FlareTest, AlreadyAtMaxScaleItNeverStretchesAndGoesAboutASecondAfterStart) {
    makeFlare(2, 1, 0.1f);
    tw.frames(1);
    EXPECT_EQ(glow->localScale.y, 2.0f);
    EXPECT_FLOAT_EQ(alpha(), 0.1f);
    tw.frames(57);
    EXPECT_TRUE(ref);
    EXPECT_EQ(glow->localScale.y, 2.0f);
    tw.frames(4);
    EXPECT_FALSE(ref);
}

// Fade and stretch advance per frame and ignore the time scale, while the removal wait runs on
// scaled time. After 200 paused frames the full second is therefore still ahead, as the 58 and 62
// frames after resuming show.
TEST_F(FlareTest, WhilePausedItKeepsFadingAndStretchingButIsNotRemoved) {
    tw->setTimeScale(0);
    makeFlare(0, 1.4f, 0.25f);
    tw.frames(200);
    EXPECT_TRUE(ref);
    EXPECT_FLOAT_EQ(glow->localScale.y, 1.5f);
    EXPECT_FLOAT_EQ(alpha(), 0.75f);
    tw->setTimeScale(1);
    tw.frames(58);
    EXPECT_TRUE(ref);
    tw.frames(4);
    EXPECT_FALSE(ref);
}

// Only running frames count towards the wait: 30 + 28 = 58 leave the object in place and 4 more
// remove it, whatever the 200 paused frames between them.
TEST_F(FlareTest, ThePauseHoldsTheRemovalWait) {
    makeFlare(2, 1, 0.1f);  // the removal starts in the first frame
    tw.frames(30);
    tw->setTimeScale(0);
    tw.frames(200);
    EXPECT_TRUE(ref);
    tw->setTimeScale(1);
    tw.frames(28);
    EXPECT_TRUE(ref);
    tw.frames(4);
    EXPECT_FALSE(ref);
}

// There is no SpriteRenderer here, so the fade has to reach the Image's colour. Two frames give an
// alpha of 2 x 0.125, and height steps of 0.125 and then 0.25.
TEST_F(FlareTest, OnAnInterfaceObjectItFadesTheImage) {
    build([&] {
        glow = ui("glow", {0, 0});
        glow->localScale = {1, 0.2f, 1};
        glow->add<eng::Image>()->color = {1, 1, 1, 0};
        auto* f = glow->add<effects::flare>();
        f->maxscale = 10;
        f->factor = 0.125f;
    });
    tw.frames(2);
    EXPECT_FLOAT_EQ(glow->get<eng::Image>()->color.a, 0.25f);
    EXPECT_FLOAT_EQ(glow->localScale.y, 0.2f + 0.125f + 0.25f);
}

// --- rotate_star, and what a pause does to the per-frame effects

TEST_F(PulseTest, PausedTheStarStandsStillWhileGrowAndFlareGoOn) {
    eng::GameObject *star = nullptr, *thing = nullptr, *glow = nullptr;
    build([&] {
        star = tw->create("star");
        star->localRotation = 10;
        star->add<effects::rotate_star>()->speed = 2;  // 40 degrees a second
        thing = tw->create("thing");
        thing->localScale = {0.1f, 0.1f, 0.1f};
        auto* g = thing->add<effects::grow>();
        // Far above the 1.3 that x reaches after 120 frames of 0.01, so growth does not end during
        // the test.
        g->finalscale = 5;
        g->factor = 0.01f;
        glow = tw->create("glow");
        glow->localScale = {1, 0, 1};
        glow->add<eng::SpriteRenderer>();
        auto* f = glow->add<effects::flare>();
        // High enough that the flare is still stretching throughout and its removal never starts.
        f->maxscale = 1000;
        f->factor = 0.001f;
    });
    tw.frames(60);  // one second
    // 10 + 40 degrees: all 60 frames count, the start frame included.
    EXPECT_NEAR(star->localRotation, 50, 1e-3f);
    // The star has no parent, so its world and local rotations agree.
    EXPECT_EQ(star->rotation(), star->localRotation);
    tw->setTimeScale(0);
    const float rot = star->localRotation, x = thing->localScale.x, y = glow->localScale.y;
    tw.frames(60);
    EXPECT_EQ(star->localRotation, rot);
    // 60 paused frames of 0.01 each still add 0.6.
    EXPECT_NEAR(thing->localScale.x, x + 0.6f, 1e-4f);
    EXPECT_GT(glow->localScale.y, y + 0.05f);
    tw->setTimeScale(0.5f);
    tw.frames(60);
    // Half speed for 60 frames is half a second of scaled time, hence 20 degrees.
    EXPECT_NEAR(star->localRotation, rot + 20, 1e-3f);
}

}  // namespace
