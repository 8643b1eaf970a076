#include "engine/behaviour.h"

#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

void Behaviour::setEnabled(bool on) {
    Component::setEnabled(on);
    GameObject* o = owner_ ? &gameObject() : nullptr;
    if (!o || !created_ || o->markedForDestroy() || !o->activeInHierarchy()) return;
    if (on && !enableNotified_) {
        enableNotified_ = true;
        onEnable();
    } else if (!on && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

RoutineId Behaviour::startRoutine(Routine r) {
    GameObject& o = gameObject();
    if (!o.activeInHierarchy()) return {};  // r's frame is destroyed unrun
    Routine::Handle h = r.release();
    if (!h) return {};
    auto& in = world().internal();
    auto task = std::make_unique<RoutineTask>();
    RoutineTask* t = task.get();
    t->world = &world();
    t->id = in.nextRoutineId++;
    t->owner = this;
    t->root = h;
    t->current = h;
    h.promise().task = t;
    in.tasks.push_back(std::move(task));
    const RoutineId id{t->id};
    in.resumeTask(t);
    return id;
}

void Behaviour::stopRoutine(RoutineId id) {
    if (id.id == 0) return;
    auto& in = world().internal();
    for (auto& t : in.tasks)
        if (t->id == id.id && t->owner == this && t->root) {
            in.stopTask(t.get());
            return;
        }
}

void Behaviour::stopAllRoutines() {
    auto& in = world().internal();
    for (size_t i = 0; i < in.tasks.size(); ++i) {
        RoutineTask* t = in.tasks[i].get();
        if (t->owner == this && t->root) in.stopTask(t);
    }
}

void Behaviour::invokeRepeating(std::function<void()> fn, float delay, float period) {
    auto& in = world().internal();
    World::Internal::Invoke inv;
    inv.owner = this;
    inv.fn = std::make_shared<std::function<void()>>(std::move(fn));
    inv.due = in.scaledClock + delay;
    inv.period = period;
    in.invokes.push_back(std::move(inv));
}

void Behaviour::cancelInvokes() {
    for (auto& inv : world().internal().invokes)
        if (inv.owner == this) inv.dead = true;
}

}  // namespace eng
