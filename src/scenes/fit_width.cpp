/*
 * Refits the roots from the current screen size each frame, so a resized window is followed.
 */
#include "scenes/fit_width.h"

#include <algorithm>

#include "engine/world.h"

namespace scenes {

void fit_width::fit() {
    const int w = world().screenWidth(), h = world().screenHeight();
    if (w <= 0 || h <= 0) return;
    const float viewWidth = eng::kViewHeight * static_cast<float>(w) / static_cast<float>(h);
    const float s = std::min(1.0f, viewWidth / designWidth);
    for (auto& t : targets) {
        if (!t) continue;
        t->localScale = {s, s, 1};
        // Keeps the pivot fixed: at s 0.5 and pivot.y 2, the root moves to 1, and 2 * 0.5 + 1 is
        // 2.
        t->localPosition = {pivot.x * (1 - s), pivot.y * (1 - s), t->localPosition.z};
    }
}

}  // namespace scenes
