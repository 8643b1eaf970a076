// Keys, pointer presses and hit tests.
//
// Pointer events are handled when pointerDown/Move/Up are called (back ends and
// the script runner call them between frames); onTap and button clicks therefore
// run before the next frame's steps.
#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

// --- input

bool Input::getKeyDown(int key) const { return std::find(down_.begin(), down_.end(), key) != down_.end(); }

bool Input::getKey(int key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

void Input::press(int key) {
    if (!getKey(key)) held_.push_back(key);
    if (std::find(pendingDown_.begin(), pendingDown_.end(), key) == pendingDown_.end())
        pendingDown_.push_back(key);
}

void Input::release(int key) { held_.erase(std::remove(held_.begin(), held_.end(), key), held_.end()); }

// The keys that went down in the frame just ended no longer count as "down"; keys
// pressed since stay pending for the next frame. Calling it is optional.
void Input::consume(int key) { down_.erase(std::remove(down_.begin(), down_.end(), key), down_.end()); }

void Input::endFrame() { down_.clear(); }

void Input::beginFrame() {
    down_ = std::move(pendingDown_);
    pendingDown_.clear();
}

// --- interface order and hit tests

std::vector<World::Internal::UiEntry> World::Internal::interfaceOrder() const {
    std::vector<UiEntry> out;
    interfaceOrder(out);
    return out;
}

void World::Internal::interfaceOrder(std::vector<UiEntry>& out, bool laidOut) const {
    if (!laidOut) w.updateLayout();
    out.clear();
    std::vector<GameObject*>& canvases = scratchCanvases;
    std::vector<ClipOf>& clips = scratchClips;
    canvases.clear();
    clips.clear();
    for (GameObject* o : order) {
        if (o->doomed_ || !o->activeInHierarchy()) continue;
        if (const Canvas* cv = o->get<Canvas>(); cv && cv->enabled()) {
            bool nested = false;
            for (GameObject* a = o->parent_; a && !nested; a = a->parent_)
                nested = a->get<Canvas>() != nullptr;
            if (!nested) canvases.push_back(o);
        }
        if (const ScrollView* sv = o->get<ScrollView>(); sv && sv->enabled())
            if (const GameObject* content = sv->content.get())
                if (const auto* rt = o->get<RectTransform>()) {
                    Vec2 c[4];
                    rectCorners(o, rt, c);
                    clips.push_back({content, boundsOf(c)});
                }
    }
    // By sorting order, keeping creation order among equals (an insertion sort:
    // there are few canvases, and it needs no memory of its own).
    for (size_t i = 1; i < canvases.size(); ++i) {
        GameObject* c = canvases[i];
        const int key = c->get<Canvas>()->sortingOrder;
        size_t j = i;
        for (; j > 0 && canvases[j - 1]->get<Canvas>()->sortingOrder > key; --j)
            canvases[j] = canvases[j - 1];
        canvases[j] = c;
    }
    std::vector<UiFrame>& stack = scratchStack;
    for (GameObject* cv : canvases) {
        stack.clear();
        stack.push_back({cv, false, {}});
        while (!stack.empty()) {
            UiFrame f = stack.back();
            stack.pop_back();
            if (f.obj->doomed_ || !f.obj->active_) continue;
            for (auto& c : clips)
                if (c.content == f.obj) {
                    f.hasClip = true;
                    f.clip = c.clip;
                }
            out.push_back({f.obj, f.hasClip, f.clip});
            const auto& ch = f.obj->children_;
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back({*it, f.hasClip, f.clip});
        }
    }
}

GameObject* World::Internal::hitInterface(Vec2 p) const {
    const auto list = interfaceOrder();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        GameObject* o = it->obj;
        bool takes = false;
        if (const auto* img = o->get<Image>(); img && img->enabled() && img->raycastTarget) takes = true;
        if (const auto* t = o->get<Text>(); t && t->enabled() && t->raycastTarget) takes = true;
        if (o->get<Button>()) takes = true;
        if (!takes) continue;
        const auto* rt = o->get<RectTransform>();
        if (!rt || !insideLocalBox(o, rt->localRect(), p)) continue;
        if (it->hasClip && !it->clip.contains(p)) continue;
        return o;
    }
    return nullptr;
}

GameObject* World::Internal::hitCollider(Vec2 p) const {
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (GameObject* o : order) {
        if (o->doomed_) continue;
        const auto* col = o->get<Collider>();
        if (!col || !col->enabled() || !o->activeInHierarchy()) continue;
        const Rect box{-col->size.x / 2, -col->size.y / 2, col->size.x, col->size.y};
        if (!insideLocalBox(o, box, p)) continue;
        const auto* sr = o->get<SpriteRenderer>();
        const int so = sr ? sr->sortingOrder : 0;
        if (!best || so >= bestOrder) {  // creation order: a later object wins a tie
            best = o;
            bestOrder = so;
        }
    }
    return best;
}

GameObject* World::hitTest(Vec2 worldPos) const {
    if (GameObject* o = in_->hitInterface(worldPos)) return o;
    return in_->hitCollider(worldPos);
}

namespace {

Button* nearestButton(GameObject* o, GameObject** owner) {
    for (GameObject* a = o; a; a = a->parent())
        if (auto* b = a->get<Button>()) {
            *owner = a;
            return b;
        }
    return nullptr;
}

}  // namespace

namespace {

// The enabled scroll view that o lies in (o itself or an ancestor), or null.
ScrollView* scrollViewOf(GameObject* o, GameObject** owner) {
    for (GameObject* a = o; a; a = a->parent())
        if (auto* sv = a->get<ScrollView>(); sv && sv->enabled()) {
            *owner = a;
            return sv;
        }
    return nullptr;
}

}  // namespace

void World::pointerDown(Vec2 p) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    if (!in.focus->synthetic_) in.focus->pointerUsed();
    if (GameObject* prev = in.pressButton.get())
        if (auto* b = prev->get<Button>()) b->pressed_ = false;
    in.pointerIsDown = true;
    in.dragging = false;
    in.pressButton = {};
    in.pressScroll = {};
    if (GameObject* hit = in.hitInterface(p)) {
        GameObject* so = nullptr;
        bool caught = false;  // a press that stops moving content is no tap
        if (ScrollView* sv = scrollViewOf(hit, &so)) {
            in.pressScroll = so;
            caught = sv->pointerDown(p, time_.unscaledTime);
        }
        GameObject* owner = nullptr;
        if (Button* b = nearestButton(hit, &owner); !caught && b && b->interactable && b->enabled()) {
            b->pressed_ = true;
            in.pressButton = owner;
        }
        return;
    }
    if (GameObject* o = in.hitCollider(p)) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
            if (b && b->enabled_ && b->created_) b->onTap();
        }
    }
}

void World::pointerMove(Vec2 p) {
    auto& in = *in_;
    if (!in.pointerIsDown) return;
    GameObject* so = in.pressScroll.get();
    ScrollView* sv = so ? so->get<ScrollView>() : nullptr;
    if (!sv || !sv->pointerMove(p, time_.unscaledTime)) return;
    // The press became a drag: it taps nothing.
    in.dragging = true;
    if (GameObject* bo = in.pressButton.get())
        if (auto* b = bo->get<Button>()) b->pressed_ = false;
    in.pressButton = {};
}

void World::pointerUp(Vec2 p) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    if (!in.pointerIsDown) return;
    in.pointerIsDown = false;
    if (GameObject* so = in.pressScroll.get())
        if (auto* sv = so->get<ScrollView>()) sv->pointerUp(time_.unscaledTime);
    GameObject* bo = in.pressButton.get();
    Button* pressed = bo ? bo->get<Button>() : nullptr;
    if (pressed) pressed->pressed_ = false;
    const bool wasDragging = in.dragging;
    in.dragging = false;
    in.pressButton = {};
    in.pressScroll = {};
    if (!pressed || wasDragging) return;
    GameObject* hit = in.hitInterface(p);
    GameObject* owner = nullptr;
    if (!hit || nearestButton(hit, &owner) != pressed || owner != bo) return;
    if (pressed->interactable && pressed->enabled() && !bo->doomed_ && bo->activeInHierarchy())
        pressed->click();
}

void World::pointerWheel(Vec2 p, float notches) {
    if (notches == 0) return;
    GameObject* hit = in_->hitInterface(p);
    GameObject* so = nullptr;
    if (ScrollView* sv = hit ? scrollViewOf(hit, &so) : nullptr) sv->wheel(notches);
}

}  // namespace eng
