// Wiggles, jolts and blinks, and the level controller's flags that hold them off.
#include <vector>

#include "effects/blink.h"
#include "effects/boxing.h"
#include "effects/shake_icon.h"
#include "effects/shakehead.h"
#include "effects_fixture.h"

namespace {

// A record of the values an object took, with the clock at which each began.
struct Change {
    // Taken from since() at the end of the frame that showed the change, so it can lie up to a
    // frame after the exact due time. That is why the tests allow 0.02 s.
    double at;
    float value;
};

// Samples one number of the target after each frame and keeps just the changes, so a test can
// compare a whole run of twitches with a short list.
class TwitchTest : public test::EffectsTest {
protected:
    eng::GameObject* target = nullptr;
    std::vector<Change> changes;
    // The value seen last, kept between calls so that successive follow() calls join up. It must
    // equal the target's value before the first call, or that value is itself recorded as a
    // change. The 0 suits an upright rotation; the boxing tests set it to the start position.
    float last = 0;

    // Follows fn(target) until the clock reaches t, noting every change.
    void follow(double t, float (*fn)(const eng::GameObject*)) {
        // t counts from the last build, not from this call, so follow(18) after follow(10) runs 8
        // more seconds.
        watchTo(t, [&] {
            const float v = fn(target);
            if (v != last) changes.push_back({since(), v});
            last = v;
        });
    }
    static float rotation(const eng::GameObject* o) { return o->localRotation; }
    static float shift(const eng::GameObject* o) { return o->localPosition.x; }
    std::vector<float> values() const {
        std::vector<float> v;
        for (auto& c : changes) v.push_back(c.value);
        return v;
    }
};

using Floats = std::vector<float>;

// --- shakehead

class ShakeheadTest : public TwitchTest {
protected:
    void SetUp() override {
        build([&] {
            target = ui("Tips", {-125, 120});
            target->add<effects::shakehead>();
        });
    }
};

// Wiggles fall due at 2, 17 and 32 s and each gives four changes 0.1 s apart, so changes 0, 4 and
// 8 are the starts. Running to 33 s lets the third one finish.
TEST_F(ShakeheadTest, WigglesAtTwoSecondsAndEveryFifteenAfterAndEndsUpright) {
    follow(33, rotation);
    ASSERT_EQ(values(), (Floats{7, -7, 7, 0, 7, -7, 7, 0, 7, -7, 7, 0}));
    EXPECT_NEAR(changes[0].at, 2, 0.02);
    EXPECT_NEAR(changes[3].at - changes[0].at, 0.3, 0.02);
    EXPECT_NEAR(changes[4].at, 17, 0.02);
    EXPECT_NEAR(changes[8].at, 32, 0.02);
}

struct FlagCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*set)(level::game_script&, bool);
};
// Shared by the shakehead suite, where each case must hold the wiggle off, and by a boxing test,
// which leaves out hints_used.
const FlagCase kShakeFlags[] = {
    {"hints_used", [](level::game_script& g, bool on) { g.hintcount = on ? g.hintspossible : 0; }},
    {"won", [](level::game_script& g, bool on) { g.victoryachieved = on; }},
    {"paused", [](level::game_script& g, bool on) { g.gamepausedstatus = on; }},
    {"coins_window", [](level::game_script& g, bool on) { g.shopdisplayed = on; }},
    {"challenge_window", [](level::game_script& g, bool on) { g.challengedisplayed = on; }},
};

class ShakeheadSkips : public ShakeheadTest, public ::testing::WithParamInterface<FlagCase> {};

// The flag covers the due time at 2 s and is cleared at 10 s. A postponed wiggle would show soon
// after 10 s; instead the next change comes at 17 s, the regular time.
TEST_P(ShakeheadSkips, ADueWiggleIsLostAndTheNextComesOnTime) {
    GetParam().set(*gs, true);
    follow(10, rotation);
    EXPECT_TRUE(changes.empty());
    GetParam().set(*gs, false);
    follow(18, rotation);
    ASSERT_EQ(values(), (Floats{7, -7, 7, 0}));
    EXPECT_NEAR(changes[0].at, 17, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Flags, ShakeheadSkips, ::testing::ValuesIn(kShakeFlags),
                         [](const auto& info) { return std::string(info.param.name); });

// By 100 s the times 17, 32, 47, 62, 77 and 92 have all gone by without a change.
TEST_F(ShakeheadTest, OnceTheHintsRunOutItNeverWigglesAgain) {
    follow(3, rotation);
    ASSERT_EQ(values().size(), 4u);
    // Equals the fixture's hintspossible, so no hint is left.
    gs->hintcount = 3;  // the last of three hints bought
    changes.clear();
    follow(100, rotation);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(target->localRotation, 0.0f);
}

// The flags are consulted when a wiggle is due, not during it: gamepausedstatus stays set after
// the resume, and the wiggle still runs to its end.
TEST_F(ShakeheadTest, PausedMidWiggleItHoldsTheTiltAndFinishesOnResume) {
    runTo(2.15);  // after +7 and -14
    ASSERT_EQ(target->localRotation, -7.0f);
    // The pause window: time stands still and the flag is set after the wiggle began.
    tw->setTimeScale(0);
    gs->gamepausedstatus = true;
    tw.frames(300);
    EXPECT_EQ(target->localRotation, -7.0f);
    tw->setTimeScale(1);
    // The wiggle stood at 2.15 s of its clock and ends at about 2.3 s, so 0.3 s is ample.
    tw.seconds(0.3f);
    EXPECT_EQ(target->localRotation, 0.0f);
}

// --- boxing

class BoxingTest : public TwitchTest {
protected:
    void SetUp() override {
        build([&] {
            target = ui("challenge", {-115, -115});
            target->add<eng::Image>();
            target->add<effects::boxing>();
        });
    }
    float startX = 0;
};

// A jolt goes 15 to the side and back, twice, with a change every 0.1 s. The one at 15 s is
// therefore over at 15.3 s, and the next starts at 15 + 22 = 37 s.
TEST_F(BoxingTest, JoltsSidewaysAtFifteenSecondsAndEveryTwentyTwoAfter) {
    // The values are compared with the local x measured here, not with the anchored -115, since
    // the two are counted from different origins.
    last = startX = target->localPosition.x;
    follow(38, shift);
    ASSERT_EQ(values(),
              (Floats{startX + 15, startX, startX + 15, startX, startX + 15, startX, startX + 15, startX}));
    EXPECT_NEAR(changes[0].at, 15, 0.02);
    EXPECT_NEAR(changes[3].at, 15.3, 0.02);
    EXPECT_NEAR(changes[4].at, 37, 0.02);
    EXPECT_EQ(anchored(target), (eng::Vec2{-115, -115}));
    EXPECT_EQ(target->localPosition.y, -115.0f);
}

// Closing the window at 20 s does not bring the lost jolt back; following up to 36.9 s proves the
// gap stays empty right up to the next due time.
TEST_F(BoxingTest, SkippedAtFifteenWithTheCoinsWindowOpenNextAtThirtySeven) {
    last = startX = target->localPosition.x;
    gs->shopdisplayed = true;
    follow(20, shift);
    gs->shopdisplayed = false;
    follow(36.9, shift);
    EXPECT_TRUE(changes.empty());
    follow(38, shift);
    ASSERT_EQ(values(), (Floats{startX + 15, startX, startX + 15, startX}));
    EXPECT_NEAR(changes[0].at, 37, 0.02);
}

// Jolts fall due at 37, 59, 81 and 103 s, and the four passes end near 38, 60, 82 and 104 s. Each
// pass thus contains exactly one due jolt, without which an empty list would prove nothing.
TEST_F(BoxingTest, UsedHintsDoNotHoldItOffButTheWindowsDo) {
    last = startX = target->localPosition.x;
    gs->hintcount = gs->hintspossible;
    follow(16, shift);
    EXPECT_EQ(values().size(), 4u);
    for (const FlagCase& f : kShakeFlags) {
        if (std::string(f.name) == "hints_used") continue;
        SCOPED_TRACE(f.name);
        changes.clear();
        f.set(*gs, true);
        follow(since() + 22, shift);
        EXPECT_TRUE(changes.empty());
        // Cleared before the next pass so that each flag is tested alone.
        f.set(*gs, false);
    }
}

// 15.05 s lies within the first shift, which lasts until about 15.1 s. The pause holds that wait,
// and 0.3 s after resuming the whole jolt is over.
TEST_F(BoxingTest, PausedMidJoltItStaysShiftedUntilResumed) {
    startX = target->localPosition.x;
    runTo(15.05);
    ASSERT_EQ(target->localPosition.x, startX + 15);
    tw->setTimeScale(0);
    tw.frames(200);
    EXPECT_EQ(target->localPosition.x, startX + 15);
    tw->setTimeScale(1);
    tw.seconds(0.3f);
    EXPECT_EQ(target->localPosition.x, startX);
}

// --- shake_icon

class ShakeIconTest : public TwitchTest {
protected:
    void make(float start, float frequency) {
        build([&] {
            target = ui("icon", {0, 0});
            auto* s = target->add<effects::shake_icon>();
            s->start = start;
            s->frequency = frequency;
        });
    }
};

// Even with both settings at 0 the wiggles do not run together: each zero wait gives up the rest
// of its frame.
TEST_F(ShakeIconTest, ZeroWaitsStillLastAFrameEach) {
    make(0, 0);
    std::vector<int> changedAt;  // frame numbers of the changes, from the start frame as 1
    std::vector<float> vals;
    float prev = 0;
    // Sixty frames are enough for at least the first six changes, which reach into the second
    // wiggle.
    for (int frame = 1; frame <= 60; ++frame) {
        tw.frames(1);
        if (target->localRotation != prev) {
            changedAt.push_back(frame);
            vals.push_back(target->localRotation);
        }
        prev = target->localRotation;
    }
    ASSERT_GE(vals.size(), 6u);
    EXPECT_EQ(std::vector<float>(vals.begin(), vals.begin() + 6), (Floats{7, -7, 7, 0, 7, -7}));
    EXPECT_EQ(changedAt[0], 2);  // the start wait of 0 lasts until the next frame
    // The wiggle ends on changedAt[3]; the frequency wait and the next start wait
    // take a frame each.
    EXPECT_EQ(changedAt[4] - changedAt[3], 2);
}

TEST_F(ShakeIconTest, EveryWiggleIsPrecededByTheStartWait) {
    make(0.5f, 1);
    follow(4.0, rotation);
    ASSERT_EQ(values(), (Floats{7, -7, 7, 0, 7, -7, 7, 0}));
    EXPECT_NEAR(changes[0].at, 0.5, 0.02);
    // The tolerance is wider here because several waits, each ending on a whole frame, add up.
    EXPECT_NEAR(changes[4].at - changes[0].at, 0.5 + 0.3 + 1, 0.05);
}

// Hiding the object ends the running sequence for good, even in the middle of a tilt, and showing
// it again neither restarts it nor levels the icon.
TEST_F(ShakeIconTest, HiddenItDoesNotResumeWhenShownAgain) {
    make(0.2f, 0.2f);
    runTo(0.25);
    ASSERT_EQ(target->localRotation, 7.0f);
    target->setActive(false);
    tw.seconds(1);
    target->setActive(true);
    // Starts from the tilt of 7 left behind; otherwise the first sample would count as a change.
    last = target->localRotation;
    follow(10, rotation);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(target->localRotation, 7.0f);  // left where the last frame put it
}

// --- blink

class BlinkTest : public TwitchTest {
protected:
    eng::Image* img = nullptr;
    effects::blink* b = nullptr;
    // Clock values at which the image went on and off.
    std::vector<double> ons, offs;
    // The image state at the previous sample. make() sets it to the initial state so that this
    // state is not logged as a switch.
    bool was = false;

    void make(bool imageOn) {
        build([&] {
            target = ui("eyes", {0, 0});
            img = target->add<eng::Image>();
            img->setEnabled(imageOn);
            b = target->add<effects::blink>();
        });
        was = imageOn;
    }
    void watchImage(double t) {
        watchTo(t, [&] {
            if (img->enabled() && !was) ons.push_back(since());
            if (!img->enabled() && was) offs.push_back(since());
            was = img->enabled();
        });
    }
};

// A blink shows the image for 0.1 s and then hides it, at 1, 6 and 11 s. As the image is already
// on, the first blink is visible just by its end at 1.1 s, which is why there are three offs but
// two ons.
TEST_F(BlinkTest, AnImageThatStartsOnStaysOnUntilTheFirstBlinkThenFlashesEveryFiveSeconds) {
    make(true);
    watchImage(0.99);
    EXPECT_TRUE(img->enabled());
    EXPECT_TRUE(offs.empty());
    watchImage(11.5);
    ASSERT_EQ(offs.size(), 3u);
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_NEAR(offs[0], 1.1, 0.02);
    EXPECT_NEAR(ons[0], 6.0, 0.02);
    EXPECT_NEAR(offs[1] - ons[0], 0.1, 0.02);
    EXPECT_NEAR(ons[1], 11.0, 0.02);
    EXPECT_FALSE(img->enabled());
}

// Disabling does not stop the five-second rhythm: the blinks due at 1 and 6 s are lost, and the
// next one comes at 11 s, not 5 s after re-enabling at 7 s.
TEST_F(BlinkTest, DisabledDueBlinksDoNothingAndReEnabledTheNextShows) {
    make(false);
    watchImage(0.5);
    b->setEnabled(false);
    watchImage(7);
    EXPECT_TRUE(ons.empty());
    b->setEnabled(true);
    watchImage(12);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_NEAR(ons[0], 11.0, 0.02);
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_NEAR(offs[0], 11.1, 0.02);
}

// Unlike a blink disabled after its start, this one has no rhythm running yet, so the first second
// counts from enabling: 3 + 1 = 4 s. The slightly wider tolerance allows for the frame in which it
// starts.
TEST_F(BlinkTest, LeftDisabledInTheSceneItStartsItsClockWhenFirstEnabled) {
    build([&] {
        target = ui("eyes", {0, 0});
        img = target->add<eng::Image>();
        img->setEnabled(false);
        b = target->add<effects::blink>();
        b->setEnabled(false);
    });
    watchImage(3);
    EXPECT_TRUE(ons.empty());
    b->setEnabled(true);
    watchImage(4.5);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_NEAR(ons[0], 4.0, 0.03);
}

}  // namespace
