// Brings a level's five controls in, one after another: the timer, the coin
// counter, the challenge button, the pause button and the hint button, each a
// direct child of "Canvas". Each slides from where the scene placed it to its end
// position in `time` seconds along slideCurve, with 0.2 s between slides.
#pragma once

#include "engine/behaviour.h"
#include "engine/curve.h"
#include "engine/math.h"

namespace effects {

class animation : public eng::Behaviour {
public:
    eng::AnimationCurve slideCurve;  // shared by the five slides

private:
    eng::ObjRef timer, coin, punch, pause, hint;  // found under "Canvas" at start

public:
    // End positions; only x and y are used.
    eng::Vec3 timerfinalPosition;
    eng::Vec3 coinfinalPosition;
    eng::Vec3 punchfinalPosition;
    eng::Vec3 pausefinalPosition;
    eng::Vec3 hintfinalPosition;

private:
    // Where each control stood when the sequence started.
    eng::Vec3 timerinitialPosition;
    eng::Vec3 coininitialPosition;
    eng::Vec3 punchinitialPosition;
    eng::Vec3 pauseinitialPosition;
    eng::Vec3 hintinitialPosition;
    float time = 0.1f;

public:
    void onStart() override;

private:
    eng::Routine MoveObject();
};

}  // namespace effects
