#include "effects/flare.h"

#include "engine/components.h"
#include "engine/world.h"

namespace effects {

void flare::onStart() {
    invokeRepeating([this] { blink(); }, 0, 0.01f);
}

void flare::onFrame() {
    localfactor += factor;
    if (localfactor < 1) {
        const eng::Color c{1, 1, 1, localfactor};
        if (auto* sr = gameObject().get<eng::SpriteRenderer>())
            sr->color = c;
        else if (auto* img = gameObject().get<eng::Image>())
            img->color = c;
    }
    eng::Vec3& s = gameObject().localScale;
    if (s.y < maxscale) s.y += localfactor;
}

void flare::blink() {
    if (gameObject().localScale.y >= maxscale && !routstarted) {
        routstarted = true;
        startRoutine(destroyself());
    }
}

eng::Routine flare::destroyself() {
    co_await eng::Seconds{1};
    world().destroy(&gameObject());
}

}  // namespace effects
