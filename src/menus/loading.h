// A waiting label on its own object: "Please Wait." with one, two and three dots
// in turn, 0.3 s of game time each, from the moment it first starts. Hiding and
// showing the label does not restart the cycle.
#pragma once

#include "engine/behaviour.h"

namespace menus {

class loading : public eng::Behaviour {
public:
    void onStart() override;
    void blink();

private:
    int localcount = 0;
};

}  // namespace menus
