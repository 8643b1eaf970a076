#include "rewards/menu_animation.h"

namespace level {
namespace {

void add(eng::Vec3& s, float d) {
    s.x += d;
    s.y += d;
    s.z += d;
}

}  // namespace

bool popStep(eng::Vec3& s, float actualscale, float minscale, float firstfactor, float secondfactor,
             bool& firstgrow, bool& firstskrink, bool& secondgrow) {
    if (firstgrow) {
        if (s.x < actualscale) {
            add(s, firstfactor);
        } else {
            firstgrow = false;
            firstskrink = true;
        }
    } else if (firstskrink) {
        if (s.x > minscale) {
            add(s, -secondfactor);
        } else {
            firstskrink = false;
            secondgrow = true;
        }
    }
    // The frame that ends the shrink already makes the first step of the regrowth.
    if (secondgrow) {
        if (s.x < actualscale) {
            add(s, firstfactor);
        } else {
            return true;
        }
    }
    return false;
}

void menu_animation::startanimation() {
    if (popStep(gameObject().localScale, actualscale, minscale, firstfactor, secondfactor, firstgrow,
                firstskrink, secondgrow))
        animdone = true;
}

void menu_animation::resetstate() {
    firstgrow = true;
    firstskrink = false;
    secondgrow = false;
}

void rewindPop(const eng::ObjRef& window) {
    if (!window) return;
    if (auto* anim = window->get<menu_animation>()) anim->resetstate();
}

}  // namespace level
