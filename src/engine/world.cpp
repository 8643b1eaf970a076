// The world's objects and their lifecycle: creation, lookups, activation, starts
// and steps in creation order, and destruction at the end of the frame.
#include "engine/world.h"

#include <algorithm>

#include "engine/world_internal.h"

namespace eng {

namespace {

uint64_t g_serial = 0;  // creation order of every object ever made

// Generations are unique across every world of the process, and 0 marks a free slot:
// a handle kept past its world's end (a class-wide field in a test run, say) can
// never match an object of a later world that happens to reuse the same address.
uint32_t g_generation = 0;
std::vector<const World*> g_liveWorlds;

uint32_t nextGeneration() {
    if (++g_generation == 0) ++g_generation;
    return g_generation;
}

}  // namespace

bool worldAlive(const World* w) {
    return w && std::find(g_liveWorlds.begin(), g_liveWorlds.end(), w) != g_liveWorlds.end();
}

// --- construction

World::World() : in_(std::make_unique<Internal>(*this)), prefs_(&in_->defaultPrefs) {
    setServices({});
    in_->focus = std::make_unique<Focus>(*this);
    g_liveWorlds.push_back(this);
}

Focus& World::focus() { return *in_->focus; }

World::~World() {
    g_liveWorlds.erase(std::remove(g_liveWorlds.begin(), g_liveWorlds.end(), this), g_liveWorlds.end());
    auto& in = *in_;
    // No callbacks on teardown: services and preferences may already be gone.
    for (auto& t : in.tasks)
        if (t->root) {
            t->root.destroy();
            t->root = {};
        }
    in.tasks.clear();
    in.invokes.clear();
    in.pending.clear();
    for (auto& s : in.slots) s.gen = 0;  // every handle reads none from here on
    in.order.clear();
    in.behaviours.clear();
    for (auto& s : in.slots) s.obj.reset();
    in.slots.clear();
}

void World::setServices(const Services& s) {
    services_ = s;
    auto& n = in_->nulls;
    if (!services_.audio) services_.audio = &n.audio;
    if (!services_.renderer) services_.renderer = &n.renderer;
    if (!services_.capture) services_.capture = &n.capture;
    if (!services_.ads) services_.ads = &n.ads;
    if (!services_.share) services_.share = &n.share;
    if (!services_.url) services_.url = &n.url;
    if (!services_.network) services_.network = &n.network;
    if (!services_.app) services_.app = &n.app;
    if (!services_.calendar) services_.calendar = &n.calendar;
}

// --- objects

GameObject* World::create(std::string name, GameObject* parent) {
    auto& in = *in_;
    uint32_t slot;
    if (!in.freeSlots.empty()) {
        slot = in.freeSlots.back();
        in.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(in.slots.size());
        in.slots.emplace_back();
    }
    ++in.structure;
    auto* o = new GameObject(*this, std::move(name));
    in.slots[slot].obj.reset(o);
    in.slots[slot].gen = nextGeneration();
    o->slot_ = slot;
    o->gen_ = in.slots[slot].gen;
    o->serial_ = ++g_serial;
    in.order.push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        // Made under an object marked for destroy (from its onDestroy, say): it goes too.
        if (parent->doomed_) {
            o->doomed_ = true;
            in.destroyPending = true;
        }
    }
    return o;
}

GameObject* World::resolve(uint32_t slot, uint32_t gen) const {
    if (slot >= in_->slots.size()) return nullptr;
    const auto& s = in_->slots[slot];
    return s.gen != 0 && s.gen == gen ? s.obj.get() : nullptr;
}

void World::destroy(GameObject* o) {
    if (!o || o->doomed_) return;
    ++in_->structure;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->doomed_ = true;
        for (GameObject* c : g->children_) stack.push_back(c);
    }
    in_->destroyPending = true;
}

void World::keepAcrossLoads(GameObject* o) {
    if (!o) return;
    while (o->parent_) o = o->parent_;
    o->kept_ = true;
}

GameObject* World::find(std::string_view name) const {
    auto& found = in_->found;
    if (auto it = found.find(name); it != found.end() && it->second.structure == in_->structure) {
        // Nothing was freed since, so the object is still there; a rename shows here.
        GameObject* o = it->second.obj;
        if (!o->doomed_ && o->name == name && o->activeInHierarchy()) return o;
    }
    for (GameObject* o : in_->order)
        if (!o->doomed_ && o->name == name && o->activeInHierarchy()) {
            if (found.size() >= 64) found.clear();
            auto it = found.find(name);
            if (it == found.end()) it = found.emplace(std::string(name), Internal::Found{}).first;
            it->second = {o, in_->structure};
            return o;
        }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : in_->order)
        if (!o->doomed_ && o->tag == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : in_->order)
        if (!o->doomed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

GameObject* World::findPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // An active root wins over an inactive one of the same name.
    for (int pass = 0; pass < 2; ++pass)
        for (GameObject* o : in_->order) {
            if (o->parent_ || o->doomed_ || o->name != first) continue;
            if ((pass == 0) != o->active_) continue;
            if (rest.empty()) return o;
            if (GameObject* c = o->child(rest)) return c;
        }
    return nullptr;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : in_->order)
        if (!o->parent_ && !o->doomed_) out.push_back(o);
    return out;
}

std::vector<GameObject*> World::allObjects() const { return in_->order; }

// --- lifecycle

void World::Internal::activateComponent(Component* c) {
    GameObject* o = c->owner_;
    if (o->doomed_ || !o->activeInHierarchy()) return;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (!b->created_) {
            b->created_ = true;
            b->onCreate();
        }
        if (b->enabled_ && !b->enableNotified_ && !o->doomed_ && o->activeInHierarchy()) {
            b->enableNotified_ = true;
            b->onEnable();
        }
    } else if (auto* a = dynamic_cast<AudioSource*>(c)) {
        if (a->playOnCreate && a->enabled_ && !a->autoPlayed_) {
            a->autoPlayed_ = true;
            a->play();
        }
    }
}

namespace {

// o and everything under it that is active as far as o's own subtree goes.
void collectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (GameObject* c : o->children())
        if (c->activeSelf()) collectSubtree(c, out);
}

}  // namespace

void World::Internal::onActivated(GameObject* o) {
    std::vector<GameObject*> list;
    collectSubtree(o, list);
    // Sounds last, as in a build: a behaviour may destroy its object as it is created.
    for (int sounds = 0; sounds < 2; ++sounds)
        for (GameObject* g : list) {
            if (g->doomed_ || !g->activeInHierarchy()) continue;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if ((dynamic_cast<AudioSource*>(c) != nullptr) != (sounds == 1)) continue;
                if (buildDepth > 0)
                    pending.emplace_back(ObjRef(g), c);
                else
                    activateComponent(c);
            }
        }
}

void World::Internal::onDeactivated(GameObject* o) {
    std::vector<GameObject*> list;
    collectSubtree(o, list);
    std::vector<ObjRef> refs(list.begin(), list.end());
    for (GameObject* g : list) {
        if (g->activeInHierarchy()) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->enableNotified_) {
                    b->enableNotified_ = false;
                    b->onDisable();
                }
            } else if (auto* a = dynamic_cast<AudioSource*>(c)) {
                a->autoPlayed_ = false;
                a->stop();  // a source falls silent with its object
            }
        }
    }
    for (GameObject* g : list)
        if (!g->activeInHierarchy()) stopRoutinesOf(g);
}

void World::Internal::flushPending() {
    while (!pending.empty()) {
        auto list = std::move(pending);
        pending.clear();
        // Behaviours of the whole batch first, then the sounds that play on creation,
        // so that a copy which destroys itself as it is created (a duplicate music
        // object) never makes a sound.
        for (int sounds = 0; sounds < 2; ++sounds)
            for (auto& [ref, c] : list) {
                GameObject* o = ref.get();
                if (!o || o->doomed_ || !o->activeInHierarchy()) continue;
                if ((dynamic_cast<AudioSource*>(c) != nullptr) != (sounds == 1)) continue;
                activateComponent(c);
            }
    }
}

bool World::Internal::stepping(Behaviour* b) const {
    const GameObject* o = b->owner_;
    return b->enableNotified_ && b->enabled_ && !o->doomed_ && o->activeInHierarchy();
}

void World::Internal::runStarts() {
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!b->started_ && stepping(b)) {
            b->started_ = true;
            b->onStart();
        }
    }
}

void World::Internal::runSteps(void (Behaviour::*step)()) {
    // Behaviours added during the pass wait for the next one.
    for (size_t i = 0, n = behaviours.size(); i < n && i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!stepping(b)) continue;
        if (!b->started_) {
            b->started_ = true;
            b->onStart();
            if (!stepping(b)) continue;
        }
        (b->*step)();
    }
}

void World::Internal::runDestroys() {
    for (int guard = 0; destroyPending && guard < 64; ++guard) {
        destroyPending = false;
        std::vector<GameObject*> doomed;
        for (GameObject* o : order)
            if (o->doomed_) doomed.push_back(o);
        if (doomed.empty()) break;
        destroyNow(doomed);
    }
}

void World::Internal::destroyNow(std::vector<GameObject*>& doomed) {
    ++structure;
    for (GameObject* o : doomed) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
            if (!b) continue;
            if (b->enableNotified_) {
                b->enableNotified_ = false;
                b->onDisable();
            }
            if (b->created_) b->onDestroy();
        }
    }
    for (GameObject* o : doomed) {
        stopRoutinesOf(o);
        cancelInvokesOf(o);
        for (auto& c : o->components_)
            if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->voice_ >= 0) {
                w.services_.audio->stop(a->voice_);
                a->voice_ = -1;
            }
    }
    std::sort(doomed.begin(), doomed.end());
    auto inBatch = [&](GameObject* g) { return std::binary_search(doomed.begin(), doomed.end(), g); };
    for (GameObject* o : doomed) {
        if (o->parent_ && !inBatch(o->parent_)) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
        for (GameObject* c : o->children_)
            if (!inBatch(c)) c->parent_ = nullptr;  // doomed later; goes in the next pass
        slots[o->slot_].gen = 0;
    }
    order.erase(std::remove_if(order.begin(), order.end(), inBatch), order.end());
    behaviours.erase(std::remove_if(behaviours.begin(), behaviours.end(),
                                    [&](Behaviour* b) { return inBatch(b->owner_); }),
                     behaviours.end());
    std::vector<std::unique_ptr<GameObject>> dead;
    for (GameObject* o : doomed) {
        dead.push_back(std::move(slots[o->slot_].obj));
        freeSlots.push_back(o->slot_);
    }
    dead.clear();
}

}  // namespace eng
