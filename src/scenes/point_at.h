// Scene layout help: keeps an interface object (a pointing hand) beside another
// object, world sprite or interface element, whatever the screen's shape, and
// nudges it towards that object and back once a second of game time.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"

namespace scenes {

class point_at : public eng::Behaviour {
public:
    eng::ObjRef target;
    eng::Vec2 offset;  // from the target's visible centre, in the parent's units
    float nudge = 14;  // how far towards the target it moves, same units
    float period = 1;  // seconds of one nudge

    void onStart() override { place(); }
    void onFrame() override { place(); }

private:
    void place();
};

}  // namespace scenes
