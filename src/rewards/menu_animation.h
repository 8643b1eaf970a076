// The pop of a window: it grows to actualscale, shrinks to minscale and grows
// back, one fixed step of scale per frame (frames, not time, so a window pops
// the same while the game is paused). Closing a window calls resetstate.
#pragma once

#include "engine/behaviour.h"

namespace level {

class menu_animation : public eng::Behaviour {
public:
    float actualscale = 1;
    float minscale = 0.9f;
    float firstfactor = 0.1f;    // added to each scale component per growing frame
    float secondfactor = 0.05f;  // taken off per shrinking frame
    bool firstgrow = true;
    bool firstskrink = false;
    bool secondgrow = false;
    bool animdone = false;  // once true, stays true

    void onFrame() override { startanimation(); }
    // One frame of the pop.
    void startanimation();
    // Back to the first phase; the scale and animdone are left as they are.
    void resetstate();
};

// One frame of the three phases on a scale, shared by the window pop and the
// victory stars. Returns true in a frame in which the last phase finds the
// scale at or above actualscale.
bool popStep(eng::Vec3& scale, float actualscale, float minscale, float firstfactor, float secondfactor,
             bool& firstgrow, bool& firstskrink, bool& secondgrow);

// A closed window pops again from its first phase the next time it opens; its
// scale stays where the pop left it. Nothing for a window without a pop.
void rewindPop(const eng::ObjRef& window);

}  // namespace level
