// A shower of sparkle stars over the screen, for the end of the last level: while
// active it keeps spawning stars across the top that fall, spin and fade. Stands
// on an interface root of its own so the stars fall in front of the windows.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace level {

class star_particles : public eng::Behaviour {
public:
    std::string sprite = "particle_star";
    float rate = 24;                   // stars per second
    float lifetime = 2.6f;             // seconds
    float minsize = 40, maxsize = 96;  // reference units
    float speed = 520;                 // reference units per second, downwards
    int maxcount = 90;

    void onFrame() override;
    int count() const { return static_cast<int>(stars_.size()); }

private:
    struct Star {
        eng::ObjRef obj;
        float age = 0;
        float vx = 0, vy = 0, spin = 0;
    };
    std::vector<Star> stars_;
    float pending_ = 0;
    void spawn();
};

}  // namespace level
