// Where an interface object's rect stands in the world: its pivot's world position
// and its size at its world scale (no rotation).
#pragma once

#include <cmath>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/world.h"

namespace test {

struct WorldRect {
    float left = 0, right = 0, bottom = 0, top = 0;
    float centreX() const { return (left + right) / 2; }
};

inline WorldRect worldRect(const eng::GameObject* o) {
    const auto* rt = o->get<eng::RectTransform>();
    const eng::Vec3 p = o->position();
    const eng::Vec3 s = o->lossyScale();
    const eng::Vec2 size = rt ? rt->size() : eng::Vec2{0, 0};
    const float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    const eng::Vec2 pivot = rt ? rt->pivot : eng::Vec2{0.5f, 0.5f};
    WorldRect r;
    r.left = p.x - pivot.x * w;
    r.right = r.left + w;
    r.bottom = p.y - pivot.y * h;
    r.top = r.bottom + h;
    return r;
}

}  // namespace test
