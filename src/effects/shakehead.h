// Wiggles a level's hint button 2 s after it starts and every 15 s after, unless
// the level has no hint left, is won, is paused, or shows its coins or challenge
// window when the wiggle is due; a skipped wiggle is lost.
#pragma once

#include "engine/behaviour.h"

namespace effects {

class shakehead : public eng::Behaviour {
public:
    void onStart() override;
    void move();

private:
    eng::Routine movingaction();
};

}  // namespace effects
