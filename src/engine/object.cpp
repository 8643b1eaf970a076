#include "engine/object.h"

#include <algorithm>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// Counter-clockwise, computed in double: (1, 0) by 90 degrees gives about (0, 1). Zero degrees
// returns the input exactly, without rounding.
Vec2 rotate(float x, float y, float degrees) {
    if (degrees == 0) return {x, y};
    const double a = degrees * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(x * c - y * s), static_cast<float>(x * s + y * c)};
}

// A scale of zero has no inverse; 0 keeps infinities and NaN out of the transforms.
float safeDiv(float v, float s) { return s == 0 ? 0 : v / s; }

}  // namespace

ObjRef::ObjRef(const GameObject* o) {
    if (o) {
        world_ = o->world_;
        slot_ = o->slot_;
        gen_ = o->gen_;
    }
}

// The world is checked before it is used, since a handle may outlive it.
GameObject* ObjRef::get() const { return worldAlive(world_) ? world_->resolve(slot_, gen_) : nullptr; }

World& Component::world() const { return owner_->world(); }

GameObject::GameObject(World& w, std::string n) : name(std::move(n)), world_(&w) {}

GameObject::~GameObject() = default;

// --- transform

Vec3 GameObject::transformPoint(Vec3 p) const {
    // Scale, then rotate, then move, then on to the parent. With scale 2, rotation 90 and position
    // (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
    Vec3 q{p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
    const Vec2 r = rotate(q.x, q.y, localRotation);
    q = Vec3{r.x, r.y, q.z} + localPosition;
    return parent_ ? parent_->transformPoint(q) : q;
}

Vec3 GameObject::inverseTransformPoint(Vec3 w) const {
    // The steps of transformPoint undone in reverse, so the outermost ancestor comes off first.
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(w) : w;
    const Vec3 q = inParent - localPosition;
    const Vec2 r = rotate(q.x, q.y, -localRotation);
    return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(q.z, localScale.z)};
}

Vec3 GameObject::position() const { return parent_ ? parent_->transformPoint(localPosition) : localPosition; }

void GameObject::setPosition(Vec3 w) {
    if (!parent_) {
        localPosition = w;
        return;
    }
    // Under a parent of zero scale every local position shows at the same point:
    // there is no answer, so the local position stays as it was.
    const Vec3 ps = parent_->lossyScale();
    if (ps.x == 0 || ps.y == 0) return;
    localPosition = parent_->inverseTransformPoint(w);
}

// Angles add up without wrapping: 300 under 90 reads as 390.
float GameObject::rotation() const { return parent_ ? parent_->rotation() + localRotation : localRotation; }

Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale;
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

// --- hierarchy

void GameObject::moveLast() {
    if (!parent_) return;
    ++world_->internal().structure;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

void GameObject::setParent(GameObject* p, bool keepWorldPosition) {
    if (p == parent_) return;
    ++world_->internal().structure;
    // Starts at the new parent itself, so an object cannot become its own parent either.
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a loop
    const bool wasActive = activeInHierarchy();
    Vec3 wpos, wscale;
    float wrot = 0;
    // Read before relinking, because these values come through the old parent chain. Without the
    // flag the local values stay and the object may shift in the world.
    if (keepWorldPosition) {
        wpos = position();
        wrot = rotation();
        wscale = lossyScale();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (p && p->doomed_) world_->destroy(this);  // goes with its new parent
    if (keepWorldPosition) {
        if (p) {
            const Vec3 ps = p->lossyScale();
            // World rotation 90 under a parent at 30 becomes local 60; world scale 2 under a
            // parent of 4 becomes 0.5.
            localRotation = wrot - p->rotation();
            localScale = {safeDiv(wscale.x, ps.x), safeDiv(wscale.y, ps.y), safeDiv(wscale.z, ps.z)};
            setPosition(wpos);
        } else {
            localPosition = wpos;
            localRotation = wrot;
            localScale = wscale;
        }
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive)
        world_->internal().onDeactivated(this);
    else if (!wasActive && nowActive)
        world_->internal().onActivated(this);
}

GameObject* GameObject::child(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // Empty parts are skipped, so "a//b" finds the same as "a/b". The first live match is
        // taken for good: a second child of that name is not searched if the rest of the path
        // fails.
        if (!part.empty()) {
            for (GameObject* c : cur->children_)
                if (!c->doomed_ && c->name == part) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // A path that names nothing, such as "" or "/", gives none and not the object itself.
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

// --- activity

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    ++world_->internal().structure;
    // Under an inactive ancestor both readings are false, so only the own flag changes.
    const bool was = activeInHierarchy();
    active_ = on;
    const bool now = activeInHierarchy();
    if (was && !now)
        world_->internal().onDeactivated(this);
    else if (!was && now)
        world_->internal().onActivated(this);
}

// --- components

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before activation, as gameObject() and world() go through it.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    auto& in = world_->internal();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) in.behaviours.push_back(b);
    // During a build, activation is queued with a weak handle to the object. Otherwise it happens
    // here at once, unless the object is inactive or marked for destruction.
    if (in.buildDepth > 0)
        in.pending.emplace_back(ObjRef(this), raw);
    else if (!doomed_ && activeInHierarchy())
        in.activateComponent(raw);
}

}  // namespace eng
