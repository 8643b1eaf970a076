#include "effects/shake_icon.h"

#include "engine/world.h"

namespace effects {

eng::Routine wiggle(eng::ObjRef target) {
    constexpr float kTurns[4] = {7, -14, 14, -7};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) co_await eng::Seconds{0.1f};
        eng::GameObject* o = target.get();
        if (!o) co_return;
        if (!o->world().reducedMotion()) o->localRotation += kTurns[i];
    }
}

void shake_icon::onStart() { startRoutine(movingaction()); }

eng::Routine shake_icon::movingaction() {
    for (;;) {
        co_await eng::Seconds{start};
        co_await wiggle(&gameObject());
        co_await eng::Seconds{frequency};
    }
}

}  // namespace effects
