#include "level/victorycoins.h"

#include "engine/world.h"
#include "level/controller.h"

namespace level {

void victorycoins::onStart() {
    if (game_script* gs = controller(world())) gs->rewardcoins();
}

}  // namespace level
