// Makes an object breathe: every 0.05 s of scaled time its scale steps by speed
// towards min or max (all three axes, compared on x), turning at each bound. It
// first shrinks towards min. Left disabled in a scene it waits until enabled.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class button_grow : public eng::Behaviour {
public:
    float max = 1.1f;
    float min = 0.9f;
    float speed = 0.01f;  // scale step per call

    void onStart() override;
    void scalefunc();

private:
    bool grow = false;  // true while growing
};

}  // namespace effects
