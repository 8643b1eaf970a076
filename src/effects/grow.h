// Grows an object once: each frame its scale gains factor on every axis while x is
// below finalscale, then it stays. Per frame, not per second.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class grow : public eng::Behaviour {
public:
    float finalscale = 1;
    float factor = 0.05f;  // scale step per frame

    void onFrame() override;
};

}  // namespace effects
