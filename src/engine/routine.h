// Resumable routines as C++20 coroutines.
//
//   eng::Routine fade() { co_await eng::Seconds{0.5f}; ... co_await child(); }
//
// A routine started by a behaviour runs at once up to its first wait, belongs to
// that behaviour, and ends when the behaviour's object is deactivated or
// destroyed or the scene changes. The world's clock resumes it; nothing else.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/coroutine_compat.h"

namespace eng {

struct RoutineTask;  // the world's record of one running top-level routine

// What a suspended routine waits for.
struct Wait {
    enum Kind : uint8_t { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Child } kind = None;
    double until = 0;         // clock value at which a seconds-wait is over
    uint64_t afterFrame = 0;  // never resumes in or before this frame (a 0 s wait lasts a frame)
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        RoutineTask* task = nullptr;
        coro::coroutine_handle<promise_type> parent;  // set while a parent awaits this one
        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Handle release() { return std::exchange(h_, {}); }
    bool done() const { return !h_ || h_.done(); }

    // co_await on a routine runs it as a child: the parent resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Wait this many seconds of scaled game time (stands still at time scale 0).
struct Seconds {
    float s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Wait this many seconds of real (unscaled) time.
struct RealSeconds {
    float s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Wait until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Wait until the end of this frame (after rendering).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped; stale ids are harmless.
struct RoutineId {
    uint64_t id = 0;
};

}  // namespace eng
