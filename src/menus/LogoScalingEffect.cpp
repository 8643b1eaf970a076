#include "menus/LogoScalingEffect.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "progress/sound_effect.h"

namespace menus {

void LogoScalingEffect::onCreate() {
    initialScale = {0, 0, 0};
    finalScale = eng::Vec3{1, 1, 1} * scaleMultiplier;
    gameObject().localScale = initialScale;
    startingDelay = eng::RealSeconds{startDelay};
    endingDelay = eng::RealSeconds{endDelay};
}

eng::Routine LogoScalingEffect::EntryEffect() {
    float progress = 0;
    const float rate = 1 / time;
    co_await startingDelay;
    if (progress::soundEffectsOn(world().prefs())) {
        if (LogoAppearSound) LogoAppearSound->play();
        eng::log("sound");
    }
    while (progress < 1) {
        progress += rate * world().time().deltaTime;
        // The curve may overshoot; the logo never grows past its final scale.
        const float f = std::clamp(scalingCurve.evaluate(progress), 0.0f, 1.0f);
        gameObject().localScale = initialScale + (finalScale - initialScale) * f;
        co_await eng::NextFrame{};
    }
}

eng::Routine LogoScalingEffect::ExitEffect() {
    float progress = 0;
    const float rate = 1 / time;
    co_await endingDelay;
    while (progress < 1) {
        progress += rate * world().time().deltaTime;
        gameObject().localScale = finalScale + (initialScale - finalScale) * std::clamp(progress, 0.0f, 1.0f);
        co_await eng::NextFrame{};
    }
}

}  // namespace menus
