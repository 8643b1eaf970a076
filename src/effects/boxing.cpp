#include "effects/boxing.h"

#include "engine/world.h"
#include "level/controller.h"

namespace effects {

void boxing::onStart() {
    box = gameObject().get<eng::Image>();
    invokeRepeating([this] { move(); }, 15, 22);
}

void boxing::move() { startRoutine(movingaction()); }

eng::Routine boxing::movingaction() {
    if (const auto* gs = level::controller(world()); gs && !gs->playing()) co_return;
    constexpr float kShifts[4] = {15, -15, 15, -15};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) co_await eng::Seconds{0.1f};
        eng::Image* img = box.get();
        if (!img) co_return;
        img->gameObject().localPosition.x += kShifts[i];
    }
}

}  // namespace effects
