/*
 * Places an object beside its target at start and on each frame: the target's screen centre is
 * turned into the parent's units, then the offset, shortened by a cosine nudge, is added.
 */
#include "scenes/point_at.h"

#include <cmath>

#include "engine/components.h"
#include "engine/world.h"

namespace scenes {

void point_at::place() {
    eng::Vec2 centre;
    eng::GameObject* parent = gameObject().parent();
    if (!target || !parent || !world().screenCentre(target.get(), centre)) return;
    const eng::Vec3 local = parent->inverseTransformPoint({centre.x, centre.y, 0});
    // Towards the target: against the offset.
    const float len = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const float phase = period > 0 ? static_cast<float>(std::fmod(world().time().time, period)) / period : 0;
    // The nudge as a share of the offset's length: with nudge 14 and offset {0, 70} it peaks at
    // 0.2 halfway through the period, leaving {0, 56}.
    const float push = len > 0 ? nudge * 0.5f * (1 - std::cos(phase * 6.2831853f)) / len : 0;
    const eng::Vec2 at{local.x + offset.x * (1 - push), local.y + offset.y * (1 - push)};
    if (auto* rt = gameObject().get<eng::RectTransform>())
        rt->setAnchoredPosition(at);
    else
        gameObject().localPosition = {at.x, at.y, gameObject().localPosition.z};
}

}  // namespace scenes
