// Slide-ins: one element (UI_Anim) and the level's five controls (animation).
#include <algorithm>
#include <vector>

#include "effects/UI_Anim.h"
#include "effects/animation.h"
#include "effects_fixture.h"

namespace {

using eng::AnimationCurve;
using eng::Keyframe;
using eng::Vec2;

class SlideTest : public test::EffectsTest {
protected:
    eng::GameObject* element = nullptr;
    effects::UI_Anim* anim = nullptr;

    // An element at (100, 200) that slides to (400, -100) in `time` seconds.
    void makeSlider(AnimationCurve curve, float time, float wait) {
        build([&] {
            element = ui("panel", {100, 200});
            anim = element->add<effects::UI_Anim>();
            anim->slideCurve = std::move(curve);
            anim->finalPosition = {400, -100, 50};
            anim->time = time;
            anim->waittime = wait;
        });
    }
};

// The fraction of the way from start to end the element stands at (from x).
float progress(Vec2 p) { return (p.x - 100) / 300; }
bool onSegment(Vec2 p) {
    const float s = progress(p);
    // The y blend uses the same factor as x: the element stays on the straight line.
    return s >= 0 && s <= 1 && std::abs(p.y - (200 - 300 * s)) < 1e-3f;
}

struct CurveCase {
    const char* name;
    AnimationCurve curve;
    bool dips, rises;  // whether the curve leaves 0..1 below, above, part way through
};

class CurveClamp : public SlideTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveClamp, ElementNeverLeavesItsSegmentAndEndsAtTheEnd) {
    makeSlider(GetParam().curve, 0.5f, 0);
    int heldAtStart = 0, heldAtEnd = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        tw.frames(1);
        const Vec2 p = anchored(element);
        ASSERT_TRUE(onSegment(p)) << "frame " << frame << " at " << p.x << ", " << p.y;
        // Frames 2..29 are the inside of the slide: its 30th step is the last.
        if (frame >= 2 && frame <= 29) {
            heldAtStart += progress(p) == 0.0f;
            heldAtEnd += progress(p) == 1.0f;
        }
    }
    EXPECT_EQ(anchored(element), (Vec2{400, -100}));
    // Where the curve leaves the range, the clamp holds the element at the bound.
    EXPECT_EQ(heldAtStart > 2, GetParam().dips);
    EXPECT_EQ(heldAtEnd > 2, GetParam().rises);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveClamp,
    ::testing::Values(
        CurveCase{.name = "overshoot",
                  .curve = AnimationCurve({{0, 0, 0, 4}, {0.5f, 1.6f, 0, 0}, {1, 1, 0, 0}}),
                  .dips = false,
                  .rises = true},
        CurveCase{.name = "undershoot",
                  .curve = AnimationCurve({{0, 0, -4, -4}, {0.4f, -0.7f, 0, 0}, {1, 1, 0, 0}}),
                  .dips = true,
                  .rises = false},
        CurveCase{.name = "beyond_both",
                  .curve = AnimationCurve({{0, -0.5f, 0, 0}, {0.5f, 0.5f, 3, 3}, {1, 1.5f, 0, 0}}),
                  .dips = true,
                  .rises = true},
        CurveCase{
            .name = "linear", .curve = AnimationCurve::linear(0, 0, 1, 1), .dips = false, .rises = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlideTest, ZeroWaitStartsTheFrameAfterStartAndTakesWholeFramesOfScaledTime) {
    makeSlider(AnimationCurve::linear(0, 0, 1, 1), 0.5f, 0);
    tw.frames(1);  // the start frame: the zero wait lasts until the next frame
    EXPECT_EQ(anchored(element), (Vec2{100, 200}));
    tw.frames(1);  // the first step: t = dt / time
    EXPECT_NEAR(progress(anchored(element)), test::TestWorld::kFrame / 0.5f, 1e-5f);

    // The element gets there on the step whose t first reaches 1, about 30 frames
    // of 1/60 s, and not on an earlier one.
    int stepsToEnd = 1;
    while (anchored(element).x != 400 && stepsToEnd < 100) {
        tw.frames(1);
        ++stepsToEnd;
    }
    EXPECT_GE(stepsToEnd, 30);
    EXPECT_LE(stepsToEnd, 31);
}

TEST_F(SlideTest, WaitTimeIsScaledAndTheEndPositionsDepthIsIgnored) {
    build([&] {});
    makeSlider(AnimationCurve::linear(0, 0, 1, 1), 0.2f, 1.0f);
    element->localPosition.z = 3;
    tw->setTimeScale(0);
    tw.frames(300);  // paused: the wait stands still
    EXPECT_EQ(anchored(element), (Vec2{100, 200}));
    tw->setTimeScale(1);
    tw.seconds(0.9f);
    EXPECT_EQ(anchored(element), (Vec2{100, 200}));
    tw.seconds(0.5f);
    EXPECT_EQ(anchored(element), (Vec2{400, -100}));
    EXPECT_EQ(element->localPosition.z, 3.0f);
}

TEST_F(SlideTest, PauseFreezesARunningSlideUntilTheGameResumes) {
    makeSlider(AnimationCurve::linear(0, 0, 1, 1), 0.5f, 0);
    tw.frames(10);
    const Vec2 held = anchored(element);
    ASSERT_GT(progress(held), 0.1f);
    ASSERT_LT(progress(held), 0.9f);
    tw->setTimeScale(0);
    tw.frames(120);
    EXPECT_EQ(anchored(element), held);
    tw->setTimeScale(1);
    tw.seconds(0.5f);
    EXPECT_EQ(anchored(element), (Vec2{400, -100}));
}

TEST_F(SlideTest, OnceOverTheSlideNeverMovesTheElementAgain) {
    makeSlider(AnimationCurve::linear(0, 0, 1, 1), 0.1f, 0);
    tw.seconds(0.5f);
    element->get<eng::RectTransform>()->setAnchoredPosition({7, 8});
    tw.seconds(1);
    EXPECT_EQ(anchored(element), (Vec2{7, 8}));
}

// --- the level's five controls

struct Control {
    const char* name;
    Vec2 from, to;
};
const Control kControls[5] = {{"Time_Holder", {0, 300}, {0, -115}},
                              {"Coin_holder", {-170, 300}, {-170, -115}},
                              {"challenge", {-115, 400}, {-115, -115}},
                              {"Pausebutton", {115, 400}, {115, -115}},
                              {"Tips", {400, 120}, {-125, 120}}};

class ControlsTest : public test::EffectsTest {
protected:
    eng::GameObject* controls[5] = {};
    std::vector<int> firstMove = std::vector<int>(5, -1), arrival = std::vector<int>(5, -1);
    int frame = 0;

    void SetUp() override {
        build([&] {
            for (int i = 0; i < 5; ++i) controls[i] = ui(kControls[i].name, kControls[i].from);
            auto* a = tw->create("controls")->add<effects::animation>();
            a->slideCurve = AnimationCurve::linear(0, 0, 1, 1);
            a->timerfinalPosition = {0, -115, 9};
            a->coinfinalPosition = {-170, -115, 9};
            a->punchfinalPosition = {-115, -115, 9};
            a->pausefinalPosition = {115, -115, 9};
            a->hintfinalPosition = {-125, 120, 9};
        });
    }
    void watch(int frames) {
        for (int k = 0; k < frames; ++k) {
            tw.frames(1);
            ++frame;
            for (int i = 0; i < 5; ++i) {
                const Vec2 p = anchored(controls[i]);
                if (firstMove[i] < 0 && !(p == kControls[i].from)) firstMove[i] = frame;
                if (arrival[i] < 0 && p == kControls[i].to) arrival[i] = frame;
            }
        }
    }
};

TEST_F(ControlsTest, SlideInOneAfterAnotherWithScaledGaps) {
    watch(120);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kControls[i].name);
        ASSERT_GT(firstMove[i], 0);
        ASSERT_GT(arrival[i], 0);
        // 0.1 s slides: six or seven steps of 1/60 s.
        EXPECT_GE(arrival[i] - firstMove[i], 5);
        EXPECT_LE(arrival[i] - firstMove[i], 6);
        EXPECT_EQ(controls[i]->localPosition.z, 0.0f);
        if (i > 0) {
            // The 0.2 s gap: about twelve frames after the previous one arrived.
            EXPECT_GE(firstMove[i] - arrival[i - 1], 12);
            EXPECT_LE(firstMove[i] - arrival[i - 1], 14);
        }
    }
    EXPECT_EQ(firstMove[0], 2);  // the frame after the start
    // The last control is in place about 1.3 s after the level starts.
    EXPECT_GE(arrival[4], 75);
    EXPECT_LE(arrival[4], 85);
}

TEST_F(ControlsTest, PauseHoldsAGapAndASlide) {
    // Into the gap after the timer: pause there and nothing else starts.
    watch(12);
    ASSERT_GT(arrival[0], 0);
    ASSERT_LT(firstMove[1], 0);
    tw->setTimeScale(0);
    watch(200);
    EXPECT_LT(firstMove[1], 0);
    tw->setTimeScale(1);
    // Into the coin counter's slide, then pause again.
    while (firstMove[1] < 0) watch(1);
    watch(2);
    const Vec2 held = anchored(controls[1]);
    ASSERT_FALSE(held == kControls[1].to);
    tw->setTimeScale(0);
    watch(200);
    EXPECT_EQ(anchored(controls[1]), held);
    tw->setTimeScale(1);
    watch(120);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(anchored(controls[i]), kControls[i].to) << kControls[i].name;
}

TEST_F(ControlsTest, HidingTheOwnerEndsTheSequenceWhereItStands) {
    watch(30);
    ASSERT_GT(arrival[1], 0);
    tw.obj("controls")->setActive(false);
    watch(200);
    EXPECT_EQ(anchored(controls[4]), kControls[4].from);
    tw.obj("controls")->setActive(true);
    watch(200);
    EXPECT_EQ(anchored(controls[4]), kControls[4].from);
}

}  // namespace
