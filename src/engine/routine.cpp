/*
 * Turns each co_await into a record the world can act on: what the routine waits for goes into its
 * promise, and the task's current handle is set to the innermost coroutine to resume. A child
 * takes over its parent's task and control passes straight into it; when it ends, control passes
 * straight back.
 */
#include "engine/routine.h"

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

// Records what h waits for and makes it the task's resumption point. A routine
// that no world runs (no task) simply stays suspended.
void suspendOn(Routine::Handle h, Wait::Kind kind, double until, uint64_t afterFrame) {
    RoutineTask* t = h.promise().task;
    h.promise().wait = Wait{kind, until, afterFrame};
    if (t) t->current = h;
}

uint64_t frameOf(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    return t ? t->world->time().frameCount : 0;
}

}  // namespace

coro::coroutine_handle<> Routine::promise_type::Final::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept {
    auto parent = h.promise().parent;
    if (parent) {
        // The task must point away from the child before the parent runs on, because resuming a
        // finished coroutine is undefined. Resetting the wait ends the parent's Child state.
        if (RoutineTask* t = h.promise().task) t->current = parent;
        parent.promise().wait = Wait{};
        return parent;
    }
    return coro::noop_coroutine();
}

coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    h_.promise().parent = parent;
    h_.promise().task = parent.promise().task;
    parent.promise().wait = Wait{Wait::Child, 0, 0};
    if (RoutineTask* t = parent.promise().task) t->current = h_;
    return h_;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    const double now = t ? t->world->internal().scaledClock : 0;
    suspendOn(h, Wait::ScaledSeconds, now + s, frameOf(h));
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    const double now = t ? t->world->time().unscaledTime : 0;
    suspendOn(h, Wait::RealSeconds, now + s, frameOf(h));
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    suspendOn(h, Wait::NextFrame, 0, frameOf(h));
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    uint64_t target = 0;
    if (t) {
        // This frame's end, unless that phase has already begun (then the next one's).
        const uint64_t frame = t->world->time().frameCount;
        // Unlike the other waits, this one stores the frame whose end is awaited: in frame 10, an
        // endPhaseFrame of 9 gives 10 and one of 10 gives 11.
        target = t->world->internal().endPhaseFrame >= frame ? frame + 1 : frame;
    }
    suspendOn(h, Wait::EndOfFrame, 0, target);
}

}  // namespace eng
