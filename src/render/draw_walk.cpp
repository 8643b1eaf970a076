#include "render/draw_walk.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

Box clipOf(const platform::ViewMapping& m, const eng::DrawItem& it) {
    const platform::FrameRect c = platform::itemClip(m, it);
    return {c.x, c.y, c.x + c.w, c.y + c.h};
}

bool plainTint(const eng::Color& c) { return c.r >= 1.0f && c.g >= 1.0f && c.b >= 1.0f && c.a >= 1.0f; }

}  // namespace

Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

const void* sizeKey(const eng::DrawItem& it) {
    const char* o = reinterpret_cast<const char*>(it.object);
    return it.kind == eng::DrawItem::Label ? o + 1 : o;
}

void DrawWalk::drawnSize(const eng::DrawItem& it, float ppu, PictureFacts& facts, float& w, float& h) {
    w = std::fabs(it.size.x) * ppu;
    h = std::fabs(it.size.y) * ppu;
    // An image that keeps its picture's shape fits it inside its rect.
    if (it.preserveAspect && !it.sprite.empty()) {
        const float aspect = facts.aspect(it.sprite);
        if (aspect > 0 && h > 0) {
            if (w / h > aspect)
                w = h * aspect;
            else
                h = w / aspect;
        }
    }
}

bool DrawWalk::reaches(const Box& clip, float cx, float cy, float w, float h, float rotation) {
    float ex = w * 0.5f, ey = h * 0.5f;
    if (rotation != 0) {
        const float rad = rotation * 3.14159265358979f / 180.0f;
        const float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
        ex = 0.5f * (w * cs + h * sn);
        ey = 0.5f * (w * sn + h * cs);
    }
    return cx + ex > static_cast<float>(clip.x0) - 1 && cx - ex < static_cast<float>(clip.x1) + 1 &&
           cy + ey > static_cast<float>(clip.y0) - 1 && cy - ey < static_cast<float>(clip.y1) + 1;
}

void DrawWalk::note(const eng::DrawList& list, const platform::ViewMapping& m, PictureFacts& facts) {
    sizes_.beginFrame();
    const float ppu = m.pixelsPerUnit();
    for (size_t i = 0; i < list.count; ++i) {
        const eng::DrawItem& it = list.items[i];
        int w = 0, h = 0;
        uint64_t look = 0;
        if (it.kind == eng::DrawItem::Sprite && !it.sprite.empty()) {
            float fw = 0, fh = 0;
            drawnSize(it, ppu, facts, fw, fh);
            w = std::max(1, static_cast<int>(std::lround(fw)));
            h = std::max(1, static_cast<int>(std::lround(fh)));
            if (std::fmod(it.rotation, 360.0f) != 0)
                look = turnLook(m.toPixel(it.centre), fw, fh, it.rotation);
        } else if (it.kind == eng::DrawItem::Label && !it.text.empty()) {
            w = static_cast<int>(std::lround(std::fabs(it.fontSize) * ppu));
        } else {
            continue;
        }
        sizes_.note(sizeKey(it), w, h, look);
    }
}

uint64_t turnLook(eng::Vec2 centre, float w, float h, float rotation) {
    const uint64_t qx = static_cast<uint64_t>(placeStep(centre.x - w * 0.5f)) % kPlaceSteps;
    const uint64_t qy = static_cast<uint64_t>(placeStep(centre.y - h * 0.5f)) % kPlaceSteps;
    return uint64_t{1} << 40 | static_cast<uint64_t>(turnStep(rotation)) << 8 | qx << 4 | qy;
}

const std::vector<Step>& DrawWalk::place(const eng::DrawList& list, const platform::ViewMapping& m,
                                         PictureFacts& facts) {
    placed_.clear();
    frame_ = {m.frame.x, m.frame.y, m.frame.x + m.frame.w, m.frame.y + m.frame.h};
    const float ppu = m.pixelsPerUnit();
    for (size_t i = 0; i < list.count; ++i) {
        const eng::DrawItem& it = list.items[i];
        Step s;
        s.item = i;
        s.clip = clipOf(m, it);
        if (s.clip.empty()) continue;
        const eng::Vec2 c = m.toPixel(it.centre);
        s.cx = c.x;
        s.cy = c.y;
        s.turned = std::fmod(it.rotation, 360.0f) != 0;
        // A label's text may overflow its box: the target tests it once its text
        // is placed.
        if (it.kind != eng::DrawItem::Label &&
            !reaches(s.clip, c.x, c.y, std::fabs(it.size.x) * ppu, std::fabs(it.size.y) * ppu, it.rotation))
            continue;
        if (it.kind == eng::DrawItem::Fill) {
            s.w = std::fabs(it.size.x) * ppu;
            s.h = std::fabs(it.size.y) * ppu;
        } else if (it.kind == eng::DrawItem::Sprite) {
            drawnSize(it, ppu, facts, s.w, s.h);
            if (s.w < 0.25f || s.h < 0.25f) continue;
            const int ew = std::max(1, static_cast<int>(std::lround(s.w)));
            const int eh = std::max(1, static_cast<int>(std::lround(s.h)));
            s.picture = pictureSize(s.w, s.h, sizes_.steady(sizeKey(it)), s.turned, maxPictureSide);
            s.x = static_cast<int>(std::lround(c.x - static_cast<float>(ew) * 0.5f));
            s.y = static_cast<int>(std::lround(c.y - static_cast<float>(eh) * 0.5f));
            s.picture.exact = s.picture.exact && s.picture.w == ew && s.picture.h == eh;
            // A plain copy lands on whole pixels: one that only touches the clip's
            // edge shows nothing.
            if (s.picture.exact && intersect(Box{s.x, s.y, s.x + ew, s.y + eh}, s.clip).empty()) continue;
            s.flip = (it.size.x < 0 ? 1 : 0) | (it.size.y < 0 ? 2 : 0);
        }
        placed_.push_back(s);
    }
    return placed_;
}

const std::vector<Step>& DrawWalk::walk(const eng::DrawList& list, PictureFacts& facts) {
    steps_.clear();
    covered_ = {};
    backgroundHidden_ = false;
    // From the last item back: each is given the largest box covered by the opaque
    // pictures after it, and left out when that box holds all of it.
    Box best;
    size_t kept = placed_.size();
    steps_.resize(placed_.size());
    for (size_t k = placed_.size(); k-- > 0;) {
        Step s = placed_[k];
        const eng::DrawItem& it = list.items[s.item];
        if (skipHidden && !best.empty()) {
            // What it may touch: a sprite's drawn box (turned: the box around it);
            // a label's text is not placed yet, so only its clip.
            Box reach = s.clip;
            if (it.kind != eng::DrawItem::Label) {
                float ex = s.w * 0.5f, ey = s.h * 0.5f;
                if (s.turned) ex = ey = std::hypot(ex, ey);
                reach = intersect(s.clip, Box{static_cast<int>(std::floor(s.cx - ex)) - 1,
                                              static_cast<int>(std::floor(s.cy - ey)) - 1,
                                              static_cast<int>(std::ceil(s.cx + ex)) + 1,
                                              static_cast<int>(std::ceil(s.cy + ey)) + 1});
            }
            if (best.contains(reach)) continue;
            s.hidden = best;
        }
        steps_[--kept] = s;
        // Is it itself an opaque cover for what comes before it?
        if (!skipHidden || it.kind != eng::DrawItem::Sprite || it.sprite.empty() || s.turned ||
            !s.picture.exact || !plainTint(it.color))
            continue;
        if (int64_t{s.picture.w} * s.picture.h < kLeastCover) continue;
        Box core;
        if (!facts.opaqueCore(it, s, core) || core.empty()) continue;
        const Box cover = intersect(Box{s.x + core.x0, s.y + core.y0, s.x + core.x1, s.y + core.y1}, s.clip);
        if (cover.area() > best.area()) best = cover;
    }
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(kept));
    covered_ = best;
    backgroundHidden_ = !best.empty() && best.contains(frame_);
    return steps_;
}

}  // namespace render
