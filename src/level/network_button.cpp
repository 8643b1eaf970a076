#include "level/network_button.h"

#include "engine/components.h"
#include "engine/world.h"

namespace level {

void network_button::onFrame() {
    if (auto* b = gameObject().get<eng::Button>())
        b->interactable = world().services().network->reachability() != eng::Reachability::NotReachable;
}

}  // namespace level
