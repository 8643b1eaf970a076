#include "effects/rotate_star.h"

#include "engine/world.h"

namespace effects {

void rotate_star::onFrame() {
    if (world().reducedMotion()) return;  // a still star, asked for less motion
    gameObject().localRotation += speed * world().time().deltaTime * 20;
}

}  // namespace effects
