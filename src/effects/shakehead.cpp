#include "effects/shakehead.h"

#include "effects/shake_icon.h"
#include "engine/world.h"
#include "level/controller.h"

namespace effects {

void shakehead::onStart() {
    invokeRepeating([this] { move(); }, 2, 15);
}

void shakehead::move() { startRoutine(movingaction()); }

eng::Routine shakehead::movingaction() {
    // Nudges the player towards a hint while there is one to buy.
    if (const auto* gs = level::controller(world());
        gs && (gs->hintcount >= gs->hintspossible || !gs->playing()))
        co_return;
    co_await wiggle(&gameObject());
}

}  // namespace effects
