// Objects, their transforms and components, and handles that never dangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace eng {

class World;
class GameObject;
class Behaviour;

// A weak reference to an object: reads as none once the object is destroyed
// (at the end of the frame in which destroy was called).
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(const GameObject* o);  // NOLINT: implicit from a raw object is the common case
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjRef& o) const {
        return world_ == o.world_ && slot_ == o.slot_ && gen_ == o.gen_;
    }

private:
    World* world_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Base of every component. A component lives exactly as long as its object.
class Component {
public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    World& world() const;
    // Renderers, texts, images, buttons and behaviours honour this flag.
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
};

// A weak reference to a component: none once its object is destroyed.
template <class T>
class CompRef {
public:
    CompRef() = default;
    CompRef(T* c) : obj_(c ? &c->gameObject() : nullptr), ptr_(c) {}  // NOLINT
    T* get() const { return obj_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    ObjRef obj_;
    T* ptr_ = nullptr;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;

    // Transform. Local values are relative to the parent. Rotation is about z in
    // degrees, counter-clockwise. For interface objects positions are in reference
    // units of the parent rect.
    Vec3 localPosition;
    float localRotation = 0;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;  // world position
    void setPosition(Vec3 world);
    float rotation() const;                        // world rotation, degrees
    Vec3 lossyScale() const;                       // world scale (product of local scales)
    Vec3 transformPoint(Vec3 local) const;         // local -> world
    Vec3 inverseTransformPoint(Vec3 world) const;  // world -> local

    // Hierarchy. Children are ordered; a new child goes last.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void setParent(GameObject* p, bool keepWorldPosition = false);
    // Moves this object after its siblings (drawn over them, hit-tested first).
    void moveLast();
    // Child by name, or by a path "a/b/c"; finds inactive children too.
    GameObject* child(std::string_view path) const;

    // Activity: active in hierarchy = own flag and every ancestor's.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    // Components. add() runs the component's creation when the object is active
    // and no scene or prefab is being built (then it runs when the build ends).
    template <class T, class... A>
    T* add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World& world() const { return *world_; }
    uint64_t serial() const { return serial_; }        // creation order, unique
    bool markedForDestroy() const { return doomed_; }  // destroy called this frame
    bool keptAcrossLoads() const { return kept_; }
    std::string path() const;  // names from the root joined by "/"

private:
    friend class World;
    friend class ObjRef;
    GameObject(World& w, std::string n);
    void attach(std::unique_ptr<Component> c);

    World* world_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool doomed_ = false;
    bool kept_ = false;
    uint64_t serial_ = 0;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace eng
