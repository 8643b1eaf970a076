#include "effects/shakehead.h"

#include "effects/shake_icon.h"
#include "engine/world.h"
#include "level/game_script.h"

namespace effects {

void shakehead::onStart() {
    invokeRepeating([this] { move(); }, 2, 15);
}

void shakehead::move() { startRoutine(movingaction()); }

eng::Routine shakehead::movingaction() {
    eng::GameObject* cam = world().find("Main Camera");
    if (const auto* gs = cam ? cam->get<level::game_script>() : nullptr) {
        if (gs->hintcount >= gs->hintspossible || gs->victoryachieved || gs->gamepausedstatus ||
            gs->shopdisplayed || gs->challengedisplayed)
            co_return;
    }
    co_await wiggle(&gameObject());
}

}  // namespace effects
