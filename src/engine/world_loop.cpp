// The frame loop and its clocks, routines and repeating calls.
//
// Clocks: Seconds waits and repeating calls run on the frame's scaled clock (the
// sum of every frame's scaled deltaTime, advanced at the start of the frame), so
// they stand still at time scale 0 and do not depend on how many fixed steps ran.
// RealSeconds waits use unscaledTime. time().time reads the fixed clock inside a
// fixed step and the frame's scaled clock everywhere else.
#include <algorithm>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

constexpr double kTimeEps = 1e-6;  // float frame times summed in double may fall a hair short

}  // namespace

// --- routines and repeating calls

void World::Internal::resumeTask(RoutineTask* t) {
    t->running = true;
    t->current.resume();
    t->running = false;
    if (t->stopped || t->root.done()) {
        t->root.destroy();
        t->root = {};
        t->current = {};
    }
}

void World::Internal::stopTask(RoutineTask* t) {
    if (!t->root) return;
    if (t->running) {
        t->stopped = true;
        return;
    }
    auto root = t->root;
    t->root = {};
    t->current = {};
    root.destroy();
}

void World::Internal::stopRoutinesOf(const GameObject* o) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask* t = tasks[i].get();
        if (t->root && t->owner->owner_ == o) stopTask(t);
    }
}

void World::Internal::cancelInvokesOf(const GameObject* o) {
    for (auto& inv : invokes)
        if (!inv.dead && inv.owner->owner_ == o) inv.dead = true;
}

void World::Internal::runInvokes() {
    const uint64_t frame = w.time_.frameCount;
    for (size_t i = 0, n = invokes.size(); i < n; ++i) {
        Invoke& inv = invokes[i];
        if (inv.dead || inv.lastFrame == frame || inv.owner->owner_->doomed_) continue;
        if (scaledClock + kTimeEps < inv.due) continue;
        inv.lastFrame = frame;
        if (inv.period <= 0)
            inv.dead = true;
        else
            inv.due += inv.period;
        auto fn = inv.fn;  // the vector may grow while it runs
        (*fn)();
    }
}

void World::Internal::runRoutines(bool endOfFrame) {
    const uint64_t frame = w.time_.frameCount;
    for (size_t i = 0, n = tasks.size(); i < n; ++i) {
        RoutineTask* t = tasks[i].get();
        if (!t->root || t->running) continue;
        const Wait& wt = t->current.promise().wait;
        bool due = false;
        if (endOfFrame) {
            due = wt.kind == Wait::EndOfFrame && wt.afterFrame <= frame;
        } else {
            switch (wt.kind) {
                case Wait::ScaledSeconds:
                    due = frame > wt.afterFrame && scaledClock + kTimeEps >= wt.until;
                    break;
                case Wait::RealSeconds:
                    due = frame > wt.afterFrame && w.time_.unscaledTime + kTimeEps >= wt.until;
                    break;
                case Wait::NextFrame:
                    due = frame > wt.afterFrame;
                    break;
                default:
                    break;
            }
        }
        if (due) resumeTask(t);
    }
}

void World::Internal::compact() {
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](auto& t) { return !t->root; }), tasks.end());
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](auto& i) { return i.dead; }),
                  invokes.end());
}

// --- the frame loop

void World::step(float unscaledDt) {
    auto& in = *in_;
    in.inStep = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    time_.unscaledTime += unscaledDt;
    const float frameDt = unscaledDt * time_.timeScale;
    in.scaledClock += frameDt;
    time_.deltaTime = frameDt;
    time_.time = in.scaledClock;
    time_.inFixedStep = false;

    // (1) input and device events
    input_.beginFrame();
    services_.audio->update(unscaledDt);
    services_.ads->update(*this);
    in.focus->handleKeys(input_);

    // (2) starts due
    in.runStarts();

    // (3) fixed steps
    const double fixed = time_.fixedDeltaTime;
    in.accumulator += static_cast<double>(unscaledDt) * time_.timeScale;
    int steps = 0;
    while (fixed > 0 && in.accumulator + 1e-9 >= fixed) {
        if (steps >= maxFixedStepsPerFrame) {
            in.accumulator = 0;  // too far behind: drop what is left
            break;
        }
        ++steps;
        in.accumulator -= fixed;
        in.fixedClock += fixed;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.time = in.fixedClock;
        in.runStarts();
        time_.inFixedStep = true;
        in.runSteps(&Behaviour::onFixedStep);
        time_.inFixedStep = false;
    }
    if (in.accumulator < 0) in.accumulator = 0;

    // (4) frame steps
    time_.deltaTime = frameDt;
    time_.time = in.scaledClock;
    in.runStarts();
    in.runSteps(&Behaviour::onFrame);
    in.updateScrolls(unscaledDt);

    // (5) repeating calls, then routines whose wait is over
    in.runInvokes();
    in.runRoutines(false);
    in.focus->update();

    // (6) render, (7) after-render
    renderNow();
    for (size_t i = 0, n = in.behaviours.size(); i < n && i < in.behaviours.size(); ++i) {
        Behaviour* b = in.behaviours[i];
        if (!b->started_ || !in.stepping(b)) continue;
        const Camera* cam = b->gameObject().get<Camera>();
        if (cam && cam->enabled()) b->onAfterRender();
    }

    // (8) end of frame
    in.endPhaseFrame = time_.frameCount;
    in.runRoutines(true);

    // (9) destroys, (10) a pending scene load
    in.runDestroys();
    in.inStep = false;
    if (in.pendingLoad >= 0) {
        const int i = in.pendingLoad;
        in.pendingLoad = -1;
        in.loadIndexNow(i);
    }
    in.compact();
}

void World::appPause(bool paused) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    for (size_t i = 0, n = in.behaviours.size(); i < n && i < in.behaviours.size(); ++i) {
        Behaviour* b = in.behaviours[i];
        if (in.stepping(b)) b->onAppPause(paused);
    }
}

}  // namespace eng
