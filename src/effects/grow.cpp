#include "effects/grow.h"

namespace effects {

void grow::onFrame() {
    eng::Vec3& s = gameObject().localScale;
    if (s.x < finalscale) s = {s.x + factor, s.y + factor, s.z + factor};
}

}  // namespace effects
