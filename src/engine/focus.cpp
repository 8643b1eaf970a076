// Keyboard focus, its ring and the words for a screen reader (see focus.h).
#include "engine/focus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/draw_list.h"
#include "engine/scroll_view.h"
#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

constexpr size_t kSaidLogCap = 4096;

ScrollView* enclosingScroll(GameObject* o) {
    for (GameObject* a = o ? o->parent() : nullptr; a; a = a->parent())
        if (auto* sv = a->get<ScrollView>(); sv && sv->enabled()) return sv;
    return nullptr;
}

Vec2 centreOf(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

bool covers(const Rect& outer, const Rect& inner) {
    const float e = 0.01f * std::max(inner.w, inner.h);
    return outer.x <= inner.x + e && outer.y <= inner.y + e && outer.x + outer.w >= inner.x + inner.w - e &&
           outer.y + outer.h >= inner.y + inner.h - e;
}

// The first non-empty text in o's subtree, depth first.
bool firstText(const GameObject& o, std::string& out) {
    if (!o.activeInHierarchy()) return false;
    if (const auto* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) {
        out = t->text;
        return true;
    }
    if (const auto* t = o.get<WorldText>(); t && t->enabled() && !t->text.empty()) {
        out = t->text;
        return true;
    }
    for (const GameObject* c : o.children())
        if (firstText(*c, out)) return true;
    return false;
}

}  // namespace

Focus::Focus(World& w) : w_(w) {}

int Focus::indexOf(const GameObject* o) const {
    if (!o) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].object == o) return static_cast<int>(i);
    return -1;
}

int Focus::focusedIndex() const { return indexOf(focused()); }

void Focus::nameOf(const GameObject& o, std::string& out) const {
    out.clear();
    if (const auto* a = o.get<Accessible>(); a && !a->label.empty()) {
        out = a->label;
        return;
    }
    if (namer) namer(o, out);
    if (out.empty() && !firstText(o, out)) out = o.name;
    std::replace(out.begin(), out.end(), '\n', ' ');
}

GameObject* Focus::layerDefault() const {
    if (preferred)
        for (const FocusItem& it : items_)
            if (preferred(*it.object)) return it.object;
    for (const FocusItem& it : items_)
        if (const auto* a = it.object->get<Accessible>(); a && a->autofocus) return it.object;
    return items_.empty() ? nullptr : items_.front().object;
}

void Focus::refresh() {
    World::Internal& in = w_.internal();
    // Laid out once: nothing below moves a rect.
    w_.updateLayout();
    auto& ui = in.focusUi;
    in.interfaceOrder(ui, true);

    // The screen: what the camera shows.
    Rect view{-1, -1, 2, 2};
    if (const Camera* cam = w_.mainCamera()) {
        const Vec3 p = cam->gameObject().position();
        const float h = 2 * cam->orthographicSize;
        const float wd =
            w_.screenHeight() > 0 ? h * static_cast<float>(w_.screenWidth()) / w_.screenHeight() : h;
        view = {p.x - wd / 2, p.y - h / 2, wd, h};
    }
    // The last layer that takes taps over the whole screen hides what lies below it.
    int blocker = -1;
    for (size_t i = 0; i < ui.size(); ++i) {
        const GameObject* o = ui[i].obj;
        const auto* img = o->get<Image>();
        const auto* rt = o->get<RectTransform>();
        if (!img || !img->enabled() || !img->raycastTarget || !rt || zeroScale(o)) continue;
        Vec2 c[4];
        if (rectCorners(o, rt, c) && covers(boundsOf(c), view)) blocker = static_cast<int>(i);
    }

    size_t n = 0;
    auto add = [&](GameObject* o, const Rect& box) {
        if (scratch_.size() <= n) scratch_.emplace_back();
        FocusItem& it = scratch_[n++];
        it.object = o;
        it.box = box;
        ScrollView* sv = enclosingScroll(o);
        it.hasClip = false;
        if (sv) {
            Vec2 c[4];
            if (quadAsLaidOut(&sv->gameObject(), c)) {
                it.hasClip = true;
                it.clip = boundsOf(c);
            }
        }
        it.anchor = it.hasClip ? centreOf(it.clip) : centreOf(box);
        it.seq = static_cast<int>(n);
        nameOf(*o, it.name);
    };
    for (size_t i = static_cast<size_t>(blocker + 1); i < ui.size(); ++i) {
        GameObject* o = ui[i].obj;
        const auto* b = o->get<Button>();
        if (!b || !b->enabled() || !b->interactable || zeroScale(o) || (idle && idle(*o))) continue;
        Vec2 c[4];
        if (!quadAsLaidOut(o, c)) continue;
        Rect box = boundsOf(c);
        if (box.w <= 0 || box.h <= 0) continue;
        // A caption under a button is part of what the ring frames.
        for (const GameObject* ch : o->children()) {
            const auto* t = ch->get<Text>();
            Vec2 q[4];
            if (!t || !t->enabled() || t->text.empty() || !ch->activeInHierarchy() || !quadAsLaidOut(ch, q))
                continue;
            const Rect b = boundsOf(q);
            const float x0 = std::min(box.x, b.x), y0 = std::min(box.y, b.y);
            const float x1 = std::max(box.x + box.w, b.x + b.w), y1 = std::max(box.y + box.h, b.y + b.h);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        add(o, box);
    }
    if (blocker < 0)
        for (GameObject* o : in.order) {
            const auto* col = o->get<Collider>();
            if (o->markedForDestroy() || !col || !col->enabled() || !o->activeInHierarchy() || zeroScale(o))
                continue;
            Vec2 c[4];
            if (!quadAsLaidOut(o, c)) continue;
            add(o, boundsOf(c));
        }

    // Reading order: rows from the top, left to right in a row; a scroll view's
    // content stays in its own order, as one block where its view stands.
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
        const FocusItem& p = scratch_[static_cast<size_t>(a)];
        const FocusItem& q = scratch_[static_cast<size_t>(b)];
        return p.anchor.y != q.anchor.y ? p.anchor.y > q.anchor.y : p.seq < q.seq;
    });
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        // One row: centres within half the smaller height of the row's first, so
        // the rows stay the same while a window grows or shrinks.
        const FocusItem& first = scratch_[static_cast<size_t>(order_[i])];
        while (j < n) {
            const FocusItem& it = scratch_[static_cast<size_t>(order_[j])];
            if (it.anchor.y < first.anchor.y - 0.5f * std::min(first.box.h, it.box.h)) break;
            ++j;
        }
        std::sort(order_.begin() + static_cast<std::ptrdiff_t>(i),
                  order_.begin() + static_cast<std::ptrdiff_t>(j), [&](int a, int b) {
                      const FocusItem& p = scratch_[static_cast<size_t>(a)];
                      const FocusItem& q = scratch_[static_cast<size_t>(b)];
                      return p.anchor.x != q.anchor.x ? p.anchor.x < q.anchor.x : p.seq < q.seq;
                  });
        i = j;
    }

    bool changed = items_.size() != n;
    if (items_.size() < n) items_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        FocusItem& src = scratch_[static_cast<size_t>(order_[i])];
        FocusItem& dst = items_[i];
        if (dst.object != src.object || dst.name != src.name) changed = true;
        dst.object = src.object;
        dst.box = src.box;
        dst.name.swap(src.name);
        dst.hasClip = src.hasClip;
        dst.clip = src.clip;
        dst.anchor = src.anchor;
        dst.seq = src.seq;
    }
    items_.resize(n);

    // A new layer on top takes the focus to its own default; the one below gets
    // back the focus it had when it comes on top again.
    GameObject* layer = blocker >= 0 ? ui[static_cast<size_t>(blocker)].obj : nullptr;
    GameObject* before = focus_.get();
    std::erase_if(saved_, [](const Saved& s) { return !s.focus || (!s.scene && !s.layer); });
    if (!layerKnown_ || layer != layer_.get()) {
        if (layerKnown_ && focus_) {
            std::erase_if(saved_, [&](const Saved& s) { return s.scene == !layer_ && s.layer == layer_; });
            saved_.push_back({!layer_, layer_, focus_});
        }
        layer_ = layer;
        layerKnown_ = true;
        GameObject* back = nullptr;
        for (auto it = saved_.begin(); it != saved_.end(); ++it)
            if (it->scene == (layer == nullptr) && (layer == nullptr || it->layer.get() == layer)) {
                back = it->focus.get();
                saved_.erase(it);
                break;
            }
        focus_ = indexOf(back) >= 0 ? back : layerDefault();
        if (ringShown_ && focus_) scrollIntoView(focus_.get());
    } else if (indexOf(before) < 0) {
        focus_ = layerDefault();
        if (ringShown_ && focus_) scrollIntoView(focus_.get());
    }
    if (changed || focus_.get() != before) ++revision_;
}

void Focus::update() {
    if (ringShown_) {
        refresh();
        return;
    }
    if (!tracking_) return;
    const uint64_t since = w_.time().frameCount - w_.internal().sceneLoadedAt;
    if (since >= 3 && (since - 3) % kTrackFrames == 0) refresh();
}

void Focus::scrollIntoView(GameObject* o) {
    ScrollView* sv = enclosingScroll(o);
    if (!sv) return;
    float vb = 0, vt = 0, cb = 0, ct = 0;
    Vec2 c[4];
    if (!scrollExtent(*sv, vb, vt, cb, ct) || !w_.worldQuad(o, c)) return;
    const GameObject& vo = sv->gameObject();
    const Rect box = boundsOf(c);
    const float top = vo.inverseTransformPoint({box.x, box.y + box.h, 0}).y;
    const float bottom = vo.inverseTransformPoint({box.x, box.y, 0}).y;
    // Well inside the view (clear of whatever stands over its edges) is in view.
    const float margin = (vt - vb) * 0.2f;
    if (top <= vt - margin && bottom >= vb + margin) return;
    float delta = (vb + vt) / 2 - (top + bottom) / 2;
    if (ct - cb > vt - vb) delta = std::clamp(delta, vt - ct, vb - cb);
    moveContentY(*sv, delta);
    sv->stopMovement();
    w_.updateLayout();
    for (FocusItem& it : items_) {
        Vec2 q[4];
        if (w_.worldQuad(it.object, q)) it.box = boundsOf(q);
    }
}

void Focus::focusOn(GameObject* o, bool showRing) {
    if (indexOf(o) < 0) return;
    if (showRing) ringShown_ = true;
    if (focus_.get() != o) ++revision_;
    focus_ = o;
    scrollIntoView(o);
}

bool Focus::activate(GameObject* o) {
    Vec2 c;
    if (!o || !w_.screenCentre(o, c)) return false;
    synthetic_ = true;
    w_.pointerDown(c);
    w_.pointerUp(c);
    synthetic_ = false;
    return true;
}

void Focus::move(int step) {
    const int n = static_cast<int>(items_.size());
    if (n == 0) return;
    const int at = focusedIndex();
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    focusOn(items_[static_cast<size_t>(next)].object, true);
}

void Focus::moveToward(Vec2 dir) {
    const int at = focusedIndex();
    if (at < 0) {
        move(1);
        return;
    }
    const Vec2 from = centreOf(items_[static_cast<size_t>(at)].box);
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<int>(i) == at) continue;
        const Vec2 c = centreOf(items_[i].box);
        const float dx = c.x - from.x, dy = c.y - from.y;
        const float along = dx * dir.x + dy * dir.y;
        const float across = std::fabs(dx * dir.y - dy * dir.x);
        if (along <= 0.01f) continue;
        const float score = along + 2 * across;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    // Nothing that way: the arrows walk the order instead.
    if (best < 0) {
        move(dir.x > 0 || dir.y < 0 ? 1 : -1);
        return;
    }
    focusOn(items_[static_cast<size_t>(best)].object, true);
}

void Focus::handleKeys(const Input& in) {
    const bool tab = in.getKeyDown(kTabKey);
    const bool activateKey = in.getKeyDown(kEnterKey) || in.getKeyDown(kSpaceKey);
    Vec2 dir{0, 0};
    if (in.getKeyDown(kLeftKey)) dir = {-1, 0};
    if (in.getKeyDown(kRightKey)) dir = {1, 0};
    if (in.getKeyDown(kUpKey)) dir = {0, 1};
    if (in.getKeyDown(kDownKey)) dir = {0, -1};
    const bool arrow = dir.x != 0 || dir.y != 0;
    if (!tab && !activateKey && !arrow) return;
    refresh();
    if (!ringShown_) {
        // The first key after a pointer only shows where the focus is.
        ringShown_ = true;
        if (indexOf(focus_.get()) < 0) focus_ = layerDefault();
        if (focus_) scrollIntoView(focus_.get());
        ++revision_;
        return;
    }
    if (tab) move(in.getKey(kShiftKey) ? -1 : 1);
    if (arrow) moveToward(dir);
    if (activateKey && !tab && !arrow) activate(focus_.get());
}

void Focus::appendRing(DrawList& dl) const {
    if (!ringShown()) return;
    const int at = focusedIndex();
    if (at < 0) return;
    const FocusItem& it = items_[static_cast<size_t>(at)];
    const float unit = kWorldPerRef * dl.viewHeight / kViewHeight;
    const float gap = ringGap * unit, edge = ringEdgeWidth * unit, band = ringWidth * unit;
    auto frame = [&](Rect r, float thick, Color col) {
        const Rect bars[4] = {{r.x, r.y + r.h - thick, r.w, thick},
                              {r.x, r.y, r.w, thick},
                              {r.x, r.y + thick, thick, r.h - 2 * thick},
                              {r.x + r.w - thick, r.y + thick, thick, r.h - 2 * thick}};
        for (const Rect& b : bars) {
            if (dl.items.size() <= dl.count) dl.items.emplace_back();
            DrawItem& d = dl.items[dl.count++];
            d = DrawItem{};
            d.kind = DrawItem::Fill;
            d.centre = centreOf(b);
            d.size = {b.w, b.h};
            d.color = col;
            d.interfaceItem = true;
            d.hasClip = it.hasClip;
            d.clip = it.clip;
        }
    };
    const float out = gap + band + 2 * edge;
    const Rect outer{it.box.x - out, it.box.y - out, it.box.w + 2 * out, it.box.h + 2 * out};
    frame(outer, band + 2 * edge, ringEdge);
    const Rect inner{outer.x + edge, outer.y + edge, outer.w - 2 * edge, outer.h - 2 * edge};
    frame(inner, band, ringColor);
}

void Focus::say(std::string words) {
    if (words.empty()) return;
    log_.push_back(words);
    if (log_.size() > kSaidLogCap) log_.pop_front();
    pending_.push_back(std::move(words));
    if (pending_.size() > kSaidLogCap) pending_.erase(pending_.begin());
}

std::vector<std::string> Focus::takeSaid() {
    std::vector<std::string> out;
    out.swap(pending_);
    return out;
}

}  // namespace eng
