#include "render/view_mapping.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"

namespace platform {

FrameRect fitFrame(int outputW, int outputH) {
    FrameRect f{0, 0, std::max(outputW, 1), std::max(outputH, 1)};
    const float aspect = static_cast<float>(f.w) / static_cast<float>(f.h);
    if (aspect < kMinAspect) {
        const int h = std::clamp(static_cast<int>(std::lround(f.w / kMinAspect)), 1, f.h);
        f.y = (f.h - h) / 2;
        f.h = h;
    } else if (aspect > kMaxAspect) {
        const int w = std::clamp(static_cast<int>(std::lround(f.h * kMaxAspect)), 1, f.w);
        f.x = (f.w - w) / 2;
        f.w = w;
    }
    return f;
}

eng::Vec2 ViewMapping::toPixel(eng::Vec2 w) const {
    const float ppu = pixelsPerUnit();
    return {frame.x + frame.w * 0.5f + (w.x - centre.x) * ppu,
            frame.y + frame.h * 0.5f - (w.y - centre.y) * ppu};
}

eng::Vec2 ViewMapping::toWorld(eng::Vec2 px) const {
    const float ppu = pixelsPerUnit();
    return {centre.x + (px.x - frame.x - frame.w * 0.5f) / ppu,
            centre.y + (frame.y + frame.h * 0.5f - px.y) / ppu};
}

ViewMapping cameraMapping(const eng::World& world, FrameRect frame) {
    ViewMapping m;
    m.frame = frame;
    if (eng::Camera* cam = world.mainCamera()) {
        const eng::Vec3 p = cam->gameObject().position();
        m.centre = {p.x, p.y};
        m.viewHeight = 2 * cam->orthographicSize;
    }
    if (!(m.viewHeight > 0)) m.viewHeight = eng::kViewHeight;
    return m;
}

FrameRect itemClip(const ViewMapping& m, const eng::DrawItem& it) {
    const bool past = !it.interfaceItem && m.output.w > 0 && m.output.h > 0;
    const FrameRect fr = past ? m.output : m.frame;
    int x0 = fr.x, y0 = fr.y, x1 = fr.x + fr.w, y1 = fr.y + fr.h;
    if (it.hasClip) {
        const eng::Vec2 tl = m.toPixel({it.clip.x, it.clip.y + it.clip.h});
        const eng::Vec2 br = m.toPixel({it.clip.x + it.clip.w, it.clip.y});
        x0 = std::max(x0, static_cast<int>(std::lround(tl.x)));
        y0 = std::max(y0, static_cast<int>(std::lround(tl.y)));
        x1 = std::min(x1, static_cast<int>(std::lround(br.x)));
        y1 = std::min(y1, static_cast<int>(std::lround(br.y)));
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
