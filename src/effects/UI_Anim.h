// Slides one interface element from where the scene placed it to finalPosition,
// waittime seconds after it starts, along slideCurve over time seconds. It slides
// once; nothing moves the element afterwards.
#pragma once

#include "engine/behaviour.h"
#include "engine/curve.h"
#include "engine/math.h"

namespace effects {

class UI_Anim : public eng::Behaviour {
public:
    eng::AnimationCurve slideCurve;  // progress 0..1 -> blend from start to end (clamped)
    eng::Vec3 finalPosition;         // only x and y are used
private:
    eng::Vec3 initialPosition;  // the anchored position when the object was created
public:
    float time = 0.5f;   // seconds the slide lasts
    float waittime = 0;  // seconds before it begins (scaled time)

    void onCreate() override;
    void onStart() override;

private:
    eng::Routine MoveObject();
};

// One slide of an element's anchored position from a to b over duration seconds of
// scaled time, one step per frame. The body runs at least once and ends on the
// first step whose progress reaches 1. A duration of 0 or less jumps straight to
// the curve's value at 1. A target that goes away ends the slide.
eng::Routine slideAnchored(eng::ObjRef target, eng::Vec3 a, eng::Vec3 b, float duration,
                           eng::AnimationCurve curve);

// The anchored position of an interface object as (x, y, 0); (0, 0, 0) without a rect.
eng::Vec3 anchoredOf(const eng::GameObject* o);

}  // namespace effects
