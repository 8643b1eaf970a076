// Spins an object about its z axis at speed x 20 degrees per second of scaled
// time, so it stands still while the game is paused.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class rotate_star : public eng::Behaviour {
public:
    float speed = 1;  // in units of 20 degrees per second

    void onFrame() override;
};

}  // namespace effects
