#include "effects/rotate_star.h"

#include "engine/world.h"

namespace effects {

void rotate_star::onFrame() { gameObject().localRotation += speed * world().time().deltaTime * 20; }

}  // namespace effects
