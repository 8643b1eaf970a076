// Wiggles an icon for as long as it lives: wait start, wiggle, wait frequency,
// and again. The cycle begins when the object starts; hiding the object ends it
// for good.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class shake_icon : public eng::Behaviour {
public:
    float frequency = 2;  // seconds after each wiggle
    float start = 1;      // seconds before each wiggle

    void onStart() override;

private:
    eng::Routine movingaction();
};

// The wiggle: turns the object by +7, -14, +14 and -7 degrees, 0.1 s of scaled
// time apart, each relative to the last, so it ends where it began (0.3 s).
eng::Routine wiggle(eng::ObjRef target);

}  // namespace effects
