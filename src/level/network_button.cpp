#include "level/network_button.h"

#include "engine/components.h"
#include "engine/world.h"
#include "rewards/video_offer.h"

namespace level {

void network_button::onFrame() {
    if (auto* b = gameObject().get<eng::Button>())
        b->interactable = networkReachable(world());
}

}  // namespace level
