#include "level/star_particles.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/world.h"

namespace level {

void star_particles::spawn() {
    eng::World& w = world();
    eng::Random& rnd = w.random();
    const auto* rt = gameObject().get<eng::RectTransform>();
    const float width = rt ? rt->size().x : eng::kRefWidth;
    const float height = rt ? rt->size().y : eng::kRefHeight;
    eng::GameObject* o = w.create("star", &gameObject());
    auto* r = o->add<eng::RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    const float size = rnd.range(minsize, maxsize);
    r->sizeDelta = {size, size};
    r->setAnchoredPosition({rnd.range(-width / 2, width / 2), height / 2 + size});
    o->localRotation = rnd.range(0, 72);
    auto* img = o->add<eng::Image>();
    img->sprite = sprite;
    img->raycastTarget = false;  // the stars never take a tap
    img->preserveAspect = true;
    Star s;
    s.obj = o;
    s.vx = rnd.range(-90, 90);
    s.vy = -speed * rnd.range(0.6f, 1.2f);
    s.spin = rnd.range(-180, 180);
    stars_.push_back(s);
}

void star_particles::onFrame() {
    const float dt = world().time().deltaTime;
    // Asked for less motion, no shower falls.
    pending_ += world().reducedMotion() ? 0 : rate * dt;
    while (pending_ >= 1) {
        pending_ -= 1;
        if (count() < maxcount) spawn();
    }
    for (Star& s : stars_) {
        eng::GameObject* o = s.obj.get();
        if (!o) continue;
        s.age += dt;
        auto* r = o->get<eng::RectTransform>();
        const eng::Vec2 p = r->anchoredPosition();
        r->setAnchoredPosition({p.x + s.vx * dt, p.y + s.vy * dt});
        o->localRotation += s.spin * dt;
        if (auto* img = o->get<eng::Image>()) img->color.a = std::clamp(1 - s.age / lifetime, 0.0f, 1.0f);
        if (s.age >= lifetime) world().destroy(o);
    }
    std::erase_if(stars_, [this](const Star& s) { return !s.obj || s.age >= lifetime; });
}

}  // namespace level
