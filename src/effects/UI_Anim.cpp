#include "effects/UI_Anim.h"

#include <algorithm>

#include "engine/components.h"
#include "engine/world.h"

namespace effects {

eng::Vec3 anchoredOf(const eng::GameObject* o) {
    const auto* rt = o ? o->get<eng::RectTransform>() : nullptr;
    if (!rt) return {0, 0, 0};
    const eng::Vec2 p = rt->anchoredPosition();
    return {p.x, p.y, 0};
}

eng::Routine slideAnchored(eng::ObjRef target, eng::Vec3 a, eng::Vec3 b, float duration,
                           eng::AnimationCurve curve) {
    float t = 0;
    const float rate = duration > 0 ? 1.0f / duration : 0.0f;
    do {
        eng::GameObject* o = target.get();
        auto* rt = o ? o->get<eng::RectTransform>() : nullptr;
        if (!rt) co_return;
        if (rate > 0)
            t += rate * o->world().time().deltaTime;
        else
            t = 1;
        const float s = std::clamp(curve.evaluate(t), 0.0f, 1.0f);
        rt->setAnchoredPosition({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s});
        co_await eng::NextFrame{};
    } while (t < 1 && target);
}

void UI_Anim::onCreate() { initialPosition = anchoredOf(&gameObject()); }

void UI_Anim::onStart() { startRoutine(MoveObject()); }

eng::Routine UI_Anim::MoveObject() {
    co_await eng::Seconds{waittime};
    co_await slideAnchored(&gameObject(), initialPosition, finalPosition, time, slideCurve);
}

}  // namespace effects
