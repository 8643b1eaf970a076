#include "level/victorycoins.h"

#include "engine/world.h"
#include "level/game_script.h"

namespace level {

void victorycoins::onStart() {
    if (eng::GameObject* cam = world().find("Main Camera"))
        if (auto* gs = cam->get<game_script>()) gs->rewardcoins();
}

}  // namespace level
