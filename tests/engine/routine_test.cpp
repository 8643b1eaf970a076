// Routines, repeating calls and the clocks that drive them.
#include <gtest/gtest.h>

#include "engine/probe.h"
#include "support/test_world.h"

namespace {

using test::Journal;
using test::Probe;

// Leaves the probe started and one frame old, so the next frame a test runs is the probe's second;
// callbacks that check for frames == 2 depend on that.
struct Host {
    test::TestWorld t;
    Journal j;
    Probe* p = nullptr;
    Host() {
        t->build([&] { p = test::addProbe(*t, j, "host"); });
        p->logSteps = false;
        t.frames(1);
    }
    uint64_t frame() { return t->time().frameCount; }
};

// The wait comes by value, so the coroutine keeps its own copy after the caller's lambda is gone;
// the world and the target of resumedAt must outlive the routine. A target still at 0 means the
// wait has not ended.
eng::Routine recordAfter(eng::World& w, std::function<eng::Routine()> wait, uint64_t* resumedAt) {
    co_await wait();
    *resumedAt = w.time().frameCount;
}

eng::Routine waitScaled(float s) { co_await eng::Seconds{s}; }
eng::Routine waitReal(float s) { co_await eng::RealSeconds{s}; }
eng::Routine waitFrame() { co_await eng::NextFrame{}; }

struct WaitCase {
    const char* name;
    std::function<eng::Routine()> wait;
    float dt;
    uint64_t framesLater;  // frames after the start frame at which the routine resumes
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }  // not its padding bytes

class Waits : public ::testing::TestWithParam<WaitCase> {};

// Started between frames, a wait counts from the frame that just ended.
TEST_P(Waits, ResumeInTheExpectedFrame) {
    Host h;
    const WaitCase& c = GetParam();
    uint64_t at = 0;
    const uint64_t start = h.frame();
    h.p->startRoutine(recordAfter(*h.t, c.wait, &at));
    // Stops at the first resume or after 200 frames. If the routine never resumes, at stays 0 and
    // the unsigned difference below wraps to a huge number, which fails the check.
    for (int i = 0; i < 200 && at == 0; ++i) h.t.frames(1, c.dt);
    EXPECT_EQ(at - start, c.framesLater) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Waits,
    ::testing::Values(WaitCase{"zero seconds lasts one frame", [] { return waitScaled(0); }, 1.f / 60, 1},
                      WaitCase{"zero real seconds lasts one frame", [] { return waitReal(0); }, 1.f / 60, 1},
                      WaitCase{"next frame", [] { return waitFrame(); }, 1.f / 60, 1},
                      WaitCase{"half a second at 60 fps", [] { return waitScaled(0.5f); }, 1.f / 60, 30},
                      WaitCase{"half a second at 10 fps", [] { return waitScaled(0.5f); }, 0.1f, 5},
                      WaitCase{"a second in 0.02 s frames", [] { return waitScaled(1.0f); }, 0.02f, 50},
                      WaitCase{"real half second", [] { return waitReal(0.5f); }, 0.1f, 5}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Routines, AZeroWaitStartedDuringAFrameResumesInTheNextFrame) {
    for (int kind = 0; kind < 3; ++kind) {
        Host h;
        uint64_t startedAt = 0, resumedAt = 0;
        h.p->onFrameFn = [&](Probe& self) {
            if (self.frames != 2) return;
            startedAt = h.frame();
            std::function<eng::Routine()> wait =
                kind == 0   ? std::function<eng::Routine()>([] { return waitScaled(0); })
                : kind == 1 ? std::function<eng::Routine()>([] { return waitReal(0); })
                            : std::function<eng::Routine()>([] { return waitFrame(); });
            // Starting from onFrame leaves the rest of this frame still to run, and a wait of zero
            // is already over by the clock; even so it must not resume before the next frame.
            self.startRoutine(recordAfter(*h.t, wait, &resumedAt));
        };
        h.t.frames(1);
        EXPECT_EQ(resumedAt, 0u) << kind;
        h.t.frames(1);
        EXPECT_EQ(resumedAt, startedAt + 1) << kind;
    }
}

TEST(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    Host h;
    uint64_t scaled = 0, real = 0;
    h.p->startRoutine(recordAfter(
        *h.t, [] { return waitScaled(0.5f); }, &scaled));
    h.p->startRoutine(recordAfter(
        *h.t, [] { return waitReal(0.5f); }, &real));
    h.t->setTimeScale(0);
    // 120 frames of 1/60 s are two real seconds, well past the real wait, while scaled time stands
    // still. The scaled wait then still needs its full 30 frames: 29 are too few, one more ends
    // it.
    h.t.frames(120);
    EXPECT_EQ(scaled, 0u);
    EXPECT_NE(real, 0u);
    h.t->setTimeScale(1);
    h.t.frames(29);
    EXPECT_EQ(scaled, 0u);
    h.t.frames(1);
    EXPECT_NE(scaled, 0u);
}

// Counts one per frame, beginning with the frame after its start, and has no exit of its own, so
// it goes on until something ends it.
eng::Routine counter(int* n) {
    for (;;) {
        co_await eng::NextFrame{};
        ++*n;
    }
}

struct EndCase {
    const char* name;
    std::function<void(test::TestWorld&, eng::GameObject* parent, Probe* host)> act;
    bool routineRuns;  // after the act, and after everything is made active again
    bool callsRun;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }  // not its padding bytes

class WhatEnds : public ::testing::TestWithParam<EndCase> {};

// "P" / "host": the host runs a routine and a repeating call, each counting frames.
TEST_P(WhatEnds, RoutinesAndRepeatingCalls) {
    const EndCase& c = GetParam();
    test::TestWorld t;
    Journal j;
    int ticks = 0, calls = 0;
    bool firstBuild = true;
    t->addScene("s", [&](eng::World& w) {
        eng::GameObject* parent = w.create("P");
        Probe* host = test::addProbe(w, j, "host", parent);
        host->logSteps = false;
        // A reload runs this builder again. The second host gets no counters, so later growth in
        // ticks or calls can come only from the first host's.
        if (!firstBuild) return;
        firstBuild = false;
        // Set after addProbe has already added the component, which works because onCreate is held
        // back until the build ends.
        host->onCreateFn = [&](Probe& self) {
            self.startRoutine(counter(&ticks));
            self.invokeRepeating([&] { ++calls; }, 0, 0.001f);
        };
    });
    t.loadScene("s");
    t.frames(2);
    // Three counts from two frames: the loadScene helper has already run one frame itself.
    ASSERT_EQ(ticks, 3);
    ASSERT_EQ(calls, 3);
    eng::GameObject* parent = t->find("P");
    Probe* host = t->find("host")->get<Probe>();
    // host dangles after a destroy or a reload, and parent after a reload, so this reference
    // decides whether the raw pointers may be used again.
    eng::ObjRef hostRef = &host->gameObject();
    c.act(t, parent, host);
    t.frames(1);  // a load or a destroy happens at the end of this frame
    const int ticks0 = ticks, calls0 = calls;
    t.frames(3);
    if (hostRef) {
        host->gameObject().setActive(true);
        parent->setActive(true);
    }
    t.frames(3);
    // Six frames pass after the snapshot, three before reactivation and three after, and a
    // survivor counts once in each. A 0 shows that reactivating the object does not bring an ended
    // routine back.
    EXPECT_EQ(ticks - ticks0, c.routineRuns ? 6 : 0) << c.name;
    EXPECT_EQ(calls - calls0, c.callsRun ? 6 : 0) << c.name;
}

// Deactivating the object or its parent ends routines but leaves repeating calls going. Disabling
// just the behaviour ends neither, and destruction, by hand or by a reload, ends both.
INSTANTIATE_TEST_SUITE_P(
    Engine, WhatEnds,
    ::testing::Values(
        EndCase{"behaviour disabled", [](auto&, auto*, Probe* h) { h->setEnabled(false); }, true, true},
        EndCase{"object deactivated", [](auto&, auto*, Probe* h) { h->gameObject().setActive(false); }, false,
                true},
        EndCase{"parent deactivated", [](auto&, eng::GameObject* p, auto*) { p->setActive(false); }, false,
                true},
        EndCase{"object destroyed", [](test::TestWorld& t, auto*, Probe* h) { t->destroy(&h->gameObject()); },
                false, false},
        EndCase{"scene reloaded", [](test::TestWorld& t, auto*, auto*) { t->loadScene(0); }, false, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Routines, StartedOnAnInactiveObjectIsDroppedUnrun) {
    Host h;
    bool ran = false;
    h.p->gameObject().setActive(false);
    // Captures would live in the lambda object and not in the coroutine, so the flag is passed as
    // a parameter. The body sets it before anything else, so a false flag proves the body was
    // never entered.
    auto body = [](bool* r) -> eng::Routine {
        *r = true;
        co_return;
    };
    h.p->startRoutine(body(&ran));
    h.t.frames(2);
    EXPECT_FALSE(ran);
}

TEST(Routines, StopRoutineAndStopAllRoutines) {
    Host h;
    int a = 0, b = 0;
    eng::RoutineId ida = h.p->startRoutine(counter(&a));
    h.p->startRoutine(counter(&b));
    h.t.frames(1);
    h.p->stopRoutine(ida);
    h.p->stopRoutine(ida);  // a stale id is harmless
    h.t.frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    h.p->stopAllRoutines();
    h.t.frames(2);
    EXPECT_EQ(b, 3);
}

eng::Routine stopsItself(Probe* p, int* after) {
    co_await eng::NextFrame{};
    p->stopAllRoutines();
    ++*after;  // the body goes on until it next waits
    co_await eng::NextFrame{};
    ++*after;
}

TEST(Routines, StoppingFromInsideItsOwnBodyEndsItAtItsNextWait) {
    Host h;
    int after = 0;
    h.p->startRoutine(stopsItself(h.p, &after));
    h.t.frames(4);
    EXPECT_EQ(after, 1);
}

// With frames at 0 the loop never waits, so the child ends inside the parent's co_await and the
// parent goes on in the same frame.
eng::Routine child(Journal& j, const char* name, int frames) {
    j.add(std::string(name) + " begins");
    for (int i = 0; i < frames; ++i) co_await eng::NextFrame{};
    j.add(std::string(name) + " ends");
}

eng::Routine parent(Journal& j, uint64_t* endFrame, eng::World& w) {
    j.add("parent begins");
    co_await child(j, "first", 2);
    j.add("parent between");
    co_await child(j, "second", 0);  // finishes without waiting
    co_await child(j, "third", 1);
    j.add("parent ends");
    *endFrame = w.time().frameCount;
}

TEST(Routines, ChildRoutinesRunAtOnceAndResumeTheirParentWhenTheyEnd) {
    Host h;
    uint64_t end = 0;
    const uint64_t start = h.frame();
    h.p->startRoutine(parent(h.j, &end, *h.t));
    EXPECT_EQ(h.j.only("parent").size(), 1u);  // ran at once up to the child's first wait
    EXPECT_EQ(h.j.events.back(), "first begins");
    h.t.frames(5);
    EXPECT_EQ(h.j.only(" "), (std::vector<std::string>{"parent begins", "first begins", "first ends",
                                                       "parent between", "second begins", "second ends",
                                                       "third begins", "third ends", "parent ends"}));
    // The first child takes frames 1 and 2; the second ends and the third begins within frame 2;
    // the third ends in frame 3. Passing control between parent and child costs no frame of its
    // own.
    EXPECT_EQ(end - start, 3u);
}

TEST(Routines, StoppingAParentAlsoEndsItsChild) {
    Host h;
    uint64_t end = 0;
    h.p->startRoutine(parent(h.j, &end, *h.t));
    h.t.frames(1);
    h.p->gameObject().setActive(false);
    h.t.frames(5);
    EXPECT_EQ(h.j.count("first ends"), 0);
    EXPECT_EQ(end, 0u);
}

TEST(Routines, StartedInAFixedStepRunItsFirstPartInThatStep) {
    Host h;
    bool inFixed = false;
    float dt = 0;
    auto body = [](eng::World& w, bool* f, float* d) -> eng::Routine {
        *f = w.time().inFixedStep;
        *d = w.time().deltaTime;
        co_await eng::NextFrame{};
    };
    h.p->onFixed = [&](Probe& self) {
        if (self.fixedSteps == 1) self.startRoutine(body(*h.t, &inFixed, &dt));
    };
    // 1/30 s is longer than the 0.02 s step, so a fixed step falls inside this frame. The body
    // reads the clock before its first wait, so it sees the step's 0.02 and not the frame's 1/30.
    h.t.frames(1, 1.0f / 30);
    EXPECT_TRUE(inFixed);
    EXPECT_FLOAT_EQ(dt, 0.02f);
}

TEST(Routines, EndOfFrameResumesAfterRenderingAndAfterRenderCallsInTheSameFrame) {
    Host h;
    h.p->gameObject().add<eng::Camera>();
    int rendersSeen = -1;
    uint64_t frameSeen = 0;
    auto body = [](test::TestWorld& t, Journal& j, int* r, uint64_t* f) -> eng::Routine {
        co_await eng::EndOfFrame{};
        j.add("end of frame");
        *r = t.devices.renderer.frames;
        *f = t->time().frameCount;
    };
    int rendersBefore = 0;
    uint64_t frameBefore = 0;
    h.p->onFrameFn = [&](Probe& self) {
        if (self.frames == 2) {
            rendersBefore = h.t.devices.renderer.frames;
            frameBefore = h.t->time().frameCount;
            self.startRoutine(body(h.t, h.j, &rendersSeen, &frameSeen));
        }
    };
    // Drops the entries from setup, so the exact comparison below covers this one frame. A routine
    // resumed any later would leave rendersSeen at -1.
    h.j.clear();
    h.t.frames(1);
    EXPECT_EQ(h.j.events, (std::vector<std::string>{"host.afterRender", "end of frame"}));
    EXPECT_EQ(rendersSeen, rendersBefore + 1);
    EXPECT_EQ(frameSeen, frameBefore);
}

TEST(Clocks, TimeScaleZeroStopsFixedStepsAndRepeatingCallsButNotFramesOrClicks) {
    Host h;
    int calls = 0, clicks = 0;
    test::makeButton(*h.t, "resume", test::makeCanvas(*h.t), {0, 0}, {300, 100}, &clicks);
    h.p->invokeRepeating([&] { ++calls; }, 0.1f, 0.1f);
    h.t->setTimeScale(0);
    const int fixedBefore = h.p->fixedSteps, framesBefore = h.p->frames;
    h.t.frames(58);
    EXPECT_TRUE(h.t.tap("Canvas/resume"));  // two frames
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(h.p->fixedSteps, fixedBefore);
    EXPECT_EQ(h.p->frames, framesBefore + 60);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(h.t->time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(h.t->time().unscaledDeltaTime, 1.0f / 60);
    h.t->setTimeScale(1);
    h.t.frames(60);
    // One second at 60 fps holds 50 steps of 0.02 s, with none made up for the paused second. A
    // 0.1 s period gives about ten calls; 9 leaves room for rounding at the edge.
    EXPECT_EQ(h.p->fixedSteps, fixedBefore + 50);
    EXPECT_GE(calls, 9);
}

TEST(Clocks, FixedStepsAreCappedPerFrameAndSeeTheFixedDelta) {
    Host h;
    float seen = 0;
    h.p->onFixed = [&](Probe&) { seen = h.t->time().deltaTime; };
    const int before = h.p->fixedSteps;
    h.t.frames(1, 1.0f);  // 50 steps due
    EXPECT_EQ(h.p->fixedSteps - before, h.t->maxFixedStepsPerFrame);
    EXPECT_FLOAT_EQ(seen, 0.02f);
    h.t.frames(1, 0.02f);  // the leftover was dropped: one step, not a backlog
    EXPECT_EQ(h.p->fixedSteps - before, h.t->maxFixedStepsPerFrame + 1);
    EXPECT_FLOAT_EQ(h.t->time().deltaTime, 0.02f);
}

TEST(RepeatingCalls, FirstAfterTheDelayThenEveryPeriod) {
    Host h;
    std::vector<uint64_t> at;
    const uint64_t start = h.frame();
    h.p->invokeRepeating([&] { at.push_back(h.frame() - start); }, 1.0f, 0.5f);
    h.t.frames(21, 0.1f);
    // 1.0 s is ten frames of 0.1 s, then 0.5 s adds five each time; the next call would fall in
    // frame 25, past the 21 run.
    EXPECT_EQ(at, (std::vector<uint64_t>{10, 15, 20}));
}

TEST(RepeatingCalls, OnceWhenThePeriodIsZeroAndAtMostOncePerFrame) {
    Host h;
    int once = 0, fast = 0;
    h.p->invoke([&] { ++once; }, 0.2f);
    h.p->invokeRepeating([&] { ++fast; }, 0.0f, 0.001f);
    h.t.frames(10, 0.1f);
    EXPECT_EQ(once, 1);
    // A 0.001 s period falls due about a hundred times in a 0.1 s frame, but the missed calls are
    // not made up: one call in each of ten frames.
    EXPECT_EQ(fast, 10);
}

TEST(RepeatingCalls, EndWithCancelEvenOnAnInactiveObject) {
    Host h;
    int calls = 0;
    h.p->invokeRepeating([&] { ++calls; }, 0.0f, 0.1f);
    h.p->gameObject().setActive(false);
    h.t.frames(3, 0.1f);
    EXPECT_EQ(calls, 3);
    h.p->cancelInvokes();
    h.t.frames(3, 0.1f);
    EXPECT_EQ(calls, 3);
}

}  // namespace
