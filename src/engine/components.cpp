#include "engine/components.h"

#include <algorithm>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

// --- RectTransform

namespace {

const RectTransform* parentRect(const GameObject& o) {
    const GameObject* p = o.parent();
    return p ? p->get<RectTransform>() : nullptr;
}

}  // namespace

Vec2 RectTransform::anchorPoint() const {
    const RectTransform* p = parentRect(gameObject());
    if (!p) return {0, 0};
    const Rect r = p->localRect();
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {r.x + r.w * ax, r.y + r.h * ay};
}

Vec2 RectTransform::size() const {
    Vec2 span{0, 0};
    if (!(anchorMin == anchorMax))
        if (const RectTransform* p = parentRect(gameObject())) span = p->size();
    return {span.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            span.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void RectTransform::setSize(Vec2 s) {
    Vec2 span{0, 0};
    if (!(anchorMin == anchorMax))
        if (const RectTransform* p = parentRect(gameObject())) span = p->size();
    sizeDelta = {s.x - span.x * (anchorMax.x - anchorMin.x), s.y - span.y * (anchorMax.y - anchorMin.y)};
}

Rect RectTransform::localRect() const {
    const Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchoredPosition() const {
    sync();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    GameObject& o = gameObject();
    const Vec2 a = anchorPoint();
    anchored_ = p;
    o.localPosition.x = a.x + p.x;
    o.localPosition.y = a.y + p.y;
    lastLocal_ = {o.localPosition.x, o.localPosition.y};
    lastAnchor_ = a;
    synced_ = true;
}

// A localPosition that differs from what was last written here was set directly:
// it wins, and the anchored position follows it. Otherwise the anchored position
// wins, and localPosition moves only when the anchor point itself moved (the
// parent was resized), so an untouched position is never rewritten.
void RectTransform::sync() const {
    GameObject& o = gameObject();
    const Vec2 local{o.localPosition.x, o.localPosition.y};
    const Vec2 a = anchorPoint();
    if (synced_ && !(local == lastLocal_)) {
        anchored_ = local - a;
        lastLocal_ = local;
        lastAnchor_ = a;
        return;
    }
    if (!synced_ && !(local == Vec2{0, 0})) {
        anchored_ = local - a;
        lastLocal_ = local;
        lastAnchor_ = a;
        synced_ = true;
        return;
    }
    if (!synced_ || !(a == lastAnchor_)) {
        o.localPosition.x = a.x + anchored_.x;
        o.localPosition.y = a.y + anchored_.y;
        lastLocal_ = {o.localPosition.x, o.localPosition.y};
        lastAnchor_ = a;
        synced_ = true;
    }
}

// --- Button

void Button::click() {
    auto copy = listeners_;  // a listener may change the list
    for (auto& fn : copy)
        if (fn) fn();
}

// --- AudioSource

void AudioSource::play() {
    // A disabled source, or one whose object is inactive, plays nothing.
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    AudioDevice* dev = world().services().audio;
    if (voice_ >= 0) dev->stop(voice_);
    voice_ = dev->play(clip, loop, volume);
}

void AudioSource::stop() {
    if (voice_ >= 0) world().services().audio->stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && world().services().audio->isPlaying(voice_); }

}  // namespace eng
