/*
 * Finds the controller afresh on each call and keeps no pointer.
 */
#include "level/controller.h"

namespace level {

game_script* controller(eng::World& w) {
    eng::GameObject* cam = w.find("Main Camera");
    return cam ? cam->get<game_script>() : nullptr;
}

}  // namespace level
