// The base of the game's behaviours and the lifecycle the world calls.
//
// Order: onCreate (once, when the object is first active and its scene or prefab
// build has finished), onEnable, onStart (once, before the first fixed or frame
// step, only while enabled), then onFixedStep / onFrame each step, and onDisable /
// onDestroy at the end. A disabled behaviour gets no steps and does not start.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/routine.h"

namespace eng {

class Behaviour : public Component {
public:
    void setEnabled(bool on) override;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onTap() {}          // a tap landed on this object's collider
    virtual void onAfterRender() {}  // on a camera's object, after that camera rendered
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onDestroy() {}

    // Runs r at once up to its first wait; it then belongs to this behaviour. On an
    // object that is not active in the hierarchy the routine is dropped unrun.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Calls fn after delay seconds, then every period seconds (scaled time), for the
    // life of the object; it keeps running while the behaviour is disabled or the
    // object inactive. period <= 0 calls once.
    void invokeRepeating(std::function<void()> fn, float delay, float period);
    void invoke(std::function<void()> fn, float delay) { invokeRepeating(std::move(fn), delay, 0); }
    void cancelInvokes();

    bool started() const { return started_; }

private:
    friend class World;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable delivered, onDisable not yet
};

}  // namespace eng
