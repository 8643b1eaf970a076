// A glow that fades in while stretching upwards, faster every frame, and is
// removed 1 s after its height reaches maxscale. Each frame localfactor rises by
// factor; below 1 it is the glow's alpha, and it is added to the y scale until y
// reaches maxscale. The glow is the object's sprite renderer or, on an interface
// object without one, its image.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class flare : public eng::Behaviour {
public:
    float maxscale = 1;
    float factor = 0.02f;  // localfactor's rise per frame

    void onStart() override;
    void onFrame() override;
    // Starts the removal once the height has reached maxscale; only once.
    void blink();

private:
    eng::Routine destroyself();
    float localfactor = 0;
    bool routstarted = false;
};

}  // namespace effects
