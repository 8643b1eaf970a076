// Flashes its object's image for 0.1 s, 1 s after it starts and every 5 s after,
// while the behaviour is enabled. The image is expected to start disabled.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class blink : public eng::Behaviour {
public:
    void onEnable() override { active = true; }
    void onDisable() override { active = false; }
    void onStart() override;
    void eyeblink();

private:
    eng::Routine eymotion();
    bool active = false;
};

}  // namespace effects
