// The screen, the canvas layout, the main camera, geometry shared by drawing and
// hit tests, and scroll views between presses.
#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

// --- screen, layout, camera

void World::setScreenSize(int widthPx, int heightPx) {
    screenW_ = widthPx > 0 ? widthPx : 1;
    screenH_ = heightPx > 0 ? heightPx : 1;
}

const DrawList& World::frameList() {
    updateLayout();
    return in_->frameList.build(*this, true);
}

void World::renderNow() { services_.renderer->render(frameList()); }

void World::updateLayout() {
    // 1920 reference units fill the view's height and the width follows the screen;
    // on screens narrower than 9:16 the canvas keeps 1080 units of width and grows
    // taller instead, so that a layout designed 1080 wide always fits across.
    const float aspect = static_cast<float>(screenW_) / static_cast<float>(screenH_);
    float width = kRefHeight * aspect, height = kRefHeight;
    if (width < kRefWidth) {
        width = kRefWidth;
        height = kRefWidth / aspect;
    }
    const float scale = kViewHeight / height;
    for (size_t i = 0; i < in_->order.size(); ++i) {
        GameObject* o = in_->order[i];
        if (!o->get<Canvas>()) continue;
        bool nested = false;
        for (GameObject* a = o->parent_; a && !nested; a = a->parent_) nested = a->get<Canvas>() != nullptr;
        if (nested) continue;
        RectTransform* rt = o->get<RectTransform>();
        if (!rt) rt = o->add<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2{0.5f, 0.5f};
        rt->sizeDelta = Vec2{width, height};
        o->localScale = Vec3{scale, scale, scale};
    }
    // Parents before children, so that every rect syncs against its parent's final rect.
    std::vector<GameObject*>& stack = in_->scratchLayout;  // kept: layout runs every frame
    stack.clear();
    for (auto it = in_->order.rbegin(); it != in_->order.rend(); ++it)
        if (!(*it)->parent_) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* rt = o->get<RectTransform>()) rt->sync();
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

Camera* World::mainCamera() const {
    if (GameObject* o = find("Main Camera"))
        if (Camera* c = o->get<Camera>()) return c;
    for (GameObject* o : in_->order)
        if (!o->doomed_ && o->activeInHierarchy())
            if (Camera* c = o->get<Camera>()) return c;
    return nullptr;
}

// --- geometry

bool rectCorners(const GameObject* o, const RectTransform* rt, Vec2 corners[4]) {
    const Rect r = rt->localRect();
    const Vec3 local[4] = {
        {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = o->transformPoint(local[i]);
        corners[i] = {p.x, p.y};
    }
    return true;
}

Rect boundsOf(const Vec2 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool zeroScale(const GameObject* o) {
    const Vec3 s = o->lossyScale();
    return s.x == 0 || s.y == 0;
}

bool insideLocalBox(const GameObject* o, Rect box, Vec2 p) {
    if (zeroScale(o)) return false;
    const Vec3 l = o->inverseTransformPoint({p.x, p.y, 0});
    return box.contains({l.x, l.y});
}

namespace {

bool boxCorners(const GameObject* o, Vec2 size, Vec2 corners[4]) {
    const float hx = size.x / 2, hy = size.y / 2;
    const Vec3 local[4] = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = o->transformPoint(local[i]);
        corners[i] = {p.x, p.y};
    }
    return true;
}

}  // namespace

bool quadAsLaidOut(const GameObject* o, Vec2 corners[4]) {
    if (!o) return false;
    if (const auto* rt = o->get<RectTransform>()) return rectCorners(o, rt, corners);
    if (const auto* sr = o->get<SpriteRenderer>()) return boxCorners(o, sr->size, corners);
    if (const auto* col = o->get<Collider>()) return boxCorners(o, col->size, corners);
    return false;
}

bool World::worldQuad(const GameObject* o, Vec2 corners[4]) const {
    if (o && o->get<RectTransform>()) const_cast<World*>(this)->updateLayout();
    return quadAsLaidOut(o, corners);
}

bool World::screenCentre(const GameObject* o, Vec2& out) const {
    if (!o || o->doomed_ || !o->activeInHierarchy()) return false;
    Vec2 c[4];
    if (!worldQuad(o, c)) return false;
    const Rect b = boundsOf(c);
    if (b.w == 0 || b.h == 0) return false;
    out = {(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
    return true;
}

// --- scroll views

void World::Internal::updateScrolls(float dt) {
    bool laidOut = false;  // the layout is brought up to date once, before the first scroll view
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject* o = order[i];
        ScrollView* sv = o->get<ScrollView>();
        if (!sv || !sv->enabled() || o->doomed_ || !o->activeInHierarchy()) continue;
        if (!laidOut) {
            w.updateLayout();
            laidOut = true;
        }
        sv->update(dt);
    }
}

}  // namespace eng
