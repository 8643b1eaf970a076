// One star of the victory window. It waits for the window's pop to end, then pops
// the same way; when its pop has ended it shows the next star (or, for the third
// star, what follows the stars, and the particles of the last level).
#pragma once

#include "engine/behaviour.h"

namespace level {

class star_victory : public eng::Behaviour {
public:
    float actualscale = 1;
    float minscale = 0.9f;
    float firstfactor = 0.1f;
    float secondfactor = 0.05f;
    bool firstgrow = true;
    bool firstskrink = false;
    bool secondgrow = false;
    eng::ObjRef nextstar;             // may be empty
    int starid = 1;                   // 1, 2 or 3
    eng::ObjRef parentanimationdone;  // the window whose pop this star waits for

    void onFrame() override;
    void startanimation();
    void resetstate();
};

}  // namespace level
