// One logo of the splash: at scale zero from its creation, it grows along its
// curve to scaleMultiplier after its own delay (with its appearance sound), and
// can shrink away again, linearly, after another.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace menus {

class LogoScalingEffect : public eng::Behaviour {
public:
    eng::AnimationCurve scalingCurve;  // progress 0..1 to a scale fraction
    float scaleMultiplier = 1;         // the final uniform scale
    float startDelay = 0;              // real seconds before the growth
    float endDelay = 0;                // real seconds before the shrinking
    eng::CompRef<eng::AudioSource> LogoAppearSound;

    void onCreate() override;
    // Grows the logo into view; the caller runs the routine.
    eng::Routine EntryEffect();
    // Shrinks the logo away; the caller runs the routine.
    eng::Routine ExitEffect();

private:
    eng::Vec3 initialScale{0, 0, 0};
    eng::Vec3 finalScale{1, 1, 1};
    float time = 0.25f;  // seconds of one effect
    eng::RealSeconds startingDelay{0};
    eng::RealSeconds endingDelay{0};
};

}  // namespace menus
