#include "effects/button_grow.h"

namespace effects {

void button_grow::onStart() {
    invokeRepeating([this] { scalefunc(); }, 0, 0.05f);
}

void button_grow::scalefunc() {
    eng::Vec3& s = gameObject().localScale;
    if (s.x < max && grow) {
        s = {s.x + speed, s.y + speed, s.z + speed};
    } else if (s.x > min && !grow) {
        s = {s.x - speed, s.y - speed, s.z - speed};
    }
    if (s.x >= max) grow = false;
    if (s.x <= min) grow = true;
}

}  // namespace effects
