// The world's objects, lifecycle, clocks and frame loop.
//
// Clocks: Seconds waits and repeating calls run on the frame's scaled clock (the
// sum of every frame's scaled deltaTime, advanced at the start of the frame), so
// they stand still at time scale 0 and do not depend on how many fixed steps ran.
// RealSeconds waits use unscaledTime. time().time reads the fixed clock inside a
// fixed step and the frame's scaled clock everywhere else.
//
// Pointer events are handled when pointerDown/Move/Up are called (back ends and
// the script runner call them between frames); onTap and button clicks therefore
// run before the next frame's steps.
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/world_internal.h"

namespace eng {

namespace {

uint64_t g_serial = 0;             // creation order of every object ever made
constexpr double kTimeEps = 1e-6;  // float frame times summed in double may fall a hair short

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
    g_liveWorlds.push_back(this);
}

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
    for (GameObject* o : in_->order)
        if (!o->doomed_ && o->name == name && o->activeInHierarchy()) return o;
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

// --- routines and repeating calls

void World::Internal::resumeTask(RoutineTask* t) {
    t->running = true;
    t->current.resume();
    t->running = false;
    if (t->stopped || t->root.done()) {
        t->root.destroy();
        t->root = {};
        t->current = {};
    }
}

void World::Internal::stopTask(RoutineTask* t) {
    if (!t->root) return;
    if (t->running) {
        t->stopped = true;
        return;
    }
    auto root = t->root;
    t->root = {};
    t->current = {};
    root.destroy();
}

void World::Internal::stopRoutinesOf(const GameObject* o) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        RoutineTask* t = tasks[i].get();
        if (t->root && t->owner->owner_ == o) stopTask(t);
    }
}

void World::Internal::cancelInvokesOf(const GameObject* o) {
    for (auto& inv : invokes)
        if (!inv.dead && inv.owner->owner_ == o) inv.dead = true;
}

void World::Internal::runInvokes() {
    const uint64_t frame = w.time_.frameCount;
    for (size_t i = 0, n = invokes.size(); i < n; ++i) {
        Invoke& inv = invokes[i];
        if (inv.dead || inv.lastFrame == frame || inv.owner->owner_->doomed_) continue;
        if (scaledClock + kTimeEps < inv.due) continue;
        inv.lastFrame = frame;
        if (inv.period <= 0)
            inv.dead = true;
        else
            inv.due += inv.period;
        auto fn = inv.fn;  // the vector may grow while it runs
        (*fn)();
    }
}

void World::Internal::runRoutines(bool endOfFrame) {
    const uint64_t frame = w.time_.frameCount;
    for (size_t i = 0, n = tasks.size(); i < n; ++i) {
        RoutineTask* t = tasks[i].get();
        if (!t->root || t->running) continue;
        const Wait& wt = t->current.promise().wait;
        bool due = false;
        if (endOfFrame) {
            due = wt.kind == Wait::EndOfFrame && wt.afterFrame <= frame;
        } else {
            switch (wt.kind) {
                case Wait::ScaledSeconds:
                    due = frame > wt.afterFrame && scaledClock + kTimeEps >= wt.until;
                    break;
                case Wait::RealSeconds:
                    due = frame > wt.afterFrame && w.time_.unscaledTime + kTimeEps >= wt.until;
                    break;
                case Wait::NextFrame:
                    due = frame > wt.afterFrame;
                    break;
                default:
                    break;
            }
        }
        if (due) resumeTask(t);
    }
}

void World::Internal::compact() {
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](auto& t) { return !t->root; }), tasks.end());
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](auto& i) { return i.dead; }),
                  invokes.end());
}

// --- scenes and prefabs

void World::addScene(std::string name, SceneBuilder b) {
    scenes_.emplace_back(std::move(name), std::move(b));
}

void World::addPrefab(std::string name, PrefabBuilder b) { prefabs_[std::move(name)] = std::move(b); }

bool World::hasScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.first == name) return true;
    return false;
}

namespace {

int sceneIndexOf(const std::vector<std::pair<std::string, SceneBuilder>>& scenes, std::string_view name) {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].first == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

void World::loadScene(std::string_view name) {
    const int i = sceneIndexOf(scenes_, name);
    if (i < 0) {
        log("Scene '" + std::string(name) + "' couldn't be loaded");
        return;
    }
    in_->pendingLoad = i;
}

void World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return;
    }
    in_->pendingLoad = buildIndex;
}

void World::loadSceneNow(std::string_view name) {
    const int i = sceneIndexOf(scenes_, name);
    if (i < 0) {
        log("Scene '" + std::string(name) + "' couldn't be loaded");
        return;
    }
    // Called from a callback (a frame, a tap or click, a build, a destroy), an
    // immediate load would destroy the caller under its own feet: it waits for the
    // end of the frame instead.
    if (in_->inStep || in_->callbacks > 0) {
        in_->pendingLoad = i;
        return;
    }
    in_->loadIndexNow(i);
}

void World::Internal::loadIndexNow(int index) {
    const Busy busy(callbacks);
    for (GameObject* o : std::vector<GameObject*>(order))
        if (!o->parent_ && !o->kept_) w.destroy(o);
    runDestroys();
    pointerIsDown = false;
    dragging = false;
    pressButton = {};
    pressScroll = {};
    w.sceneName_ = w.scenes_[index].first;
    w.sceneIndex_ = index;
    SceneBuilder builder = w.scenes_[index].second;  // the list may change while it runs
    w.build([&] { builder(w); });
}

GameObject* World::instantiate(std::string_view prefab, GameObject* parent) {
    auto it = prefabs_.find(prefab);
    if (it == prefabs_.end()) {
        log("Prefab '" + std::string(prefab) + "' couldn't be found");
        return nullptr;
    }
    PrefabBuilder b = it->second;
    ObjRef root;
    build([&] {
        GameObject* r = b(*this, parent);
        if (r && parent && !r->parent() && r != parent) r->setParent(parent);
        root = r;
    });
    return root.get();
}

void World::build(const std::function<void()>& fn) {
    const Internal::Busy busy(in_->callbacks);
    ++in_->buildDepth;
    fn();
    --in_->buildDepth;
    if (in_->buildDepth == 0) in_->flushPending();
}

// --- the frame loop

void World::step(float unscaledDt) {
    auto& in = *in_;
    in.inStep = true;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    time_.unscaledTime += unscaledDt;
    const float frameDt = unscaledDt * time_.timeScale;
    in.scaledClock += frameDt;
    time_.deltaTime = frameDt;
    time_.time = in.scaledClock;
    time_.inFixedStep = false;

    // (1) input and device events
    input_.beginFrame();
    services_.audio->update(unscaledDt);
    services_.ads->update(*this);

    // (2) starts due
    in.runStarts();

    // (3) fixed steps
    const double fixed = time_.fixedDeltaTime;
    in.accumulator += static_cast<double>(unscaledDt) * time_.timeScale;
    int steps = 0;
    while (fixed > 0 && in.accumulator + 1e-9 >= fixed) {
        if (steps >= maxFixedStepsPerFrame) {
            in.accumulator = 0;  // too far behind: drop what is left
            break;
        }
        ++steps;
        in.accumulator -= fixed;
        in.fixedClock += fixed;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.time = in.fixedClock;
        in.runStarts();
        time_.inFixedStep = true;
        in.runSteps(&Behaviour::onFixedStep);
        time_.inFixedStep = false;
    }
    if (in.accumulator < 0) in.accumulator = 0;

    // (4) frame steps
    time_.deltaTime = frameDt;
    time_.time = in.scaledClock;
    in.runStarts();
    in.runSteps(&Behaviour::onFrame);
    in.updateScrolls(unscaledDt);

    // (5) repeating calls, then routines whose wait is over
    in.runInvokes();
    in.runRoutines(false);

    // (6) render, (7) after-render
    services_.renderer->render(*this);
    for (size_t i = 0, n = in.behaviours.size(); i < n && i < in.behaviours.size(); ++i) {
        Behaviour* b = in.behaviours[i];
        if (!b->started_ || !in.stepping(b)) continue;
        const Camera* cam = b->gameObject().get<Camera>();
        if (cam && cam->enabled()) b->onAfterRender();
    }

    // (8) end of frame
    in.endPhaseFrame = time_.frameCount;
    in.runRoutines(true);

    // (9) destroys, (10) a pending scene load
    in.runDestroys();
    in.inStep = false;
    if (in.pendingLoad >= 0) {
        const int i = in.pendingLoad;
        in.pendingLoad = -1;
        in.loadIndexNow(i);
    }
    in.compact();
}

void World::appPause(bool paused) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    for (size_t i = 0, n = in.behaviours.size(); i < n && i < in.behaviours.size(); ++i) {
        Behaviour* b = in.behaviours[i];
        if (in.stepping(b)) b->onAppPause(paused);
    }
}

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

// --- screen, layout, camera

void World::setScreenSize(int widthPx, int heightPx) {
    screenW_ = widthPx > 0 ? widthPx : 1;
    screenH_ = heightPx > 0 ? heightPx : 1;
}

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
    std::vector<GameObject*> stack;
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

bool World::worldQuad(const GameObject* o, Vec2 corners[4]) const {
    if (!o) return false;
    if (const auto* rt = o->get<RectTransform>()) {
        const_cast<World*>(this)->updateLayout();
        return rectCorners(o, rt, corners);
    }
    if (const auto* sr = o->get<SpriteRenderer>()) return boxCorners(o, sr->size, corners);
    if (const auto* col = o->get<Collider>()) return boxCorners(o, col->size, corners);
    return false;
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

// --- interface order and hit tests

std::vector<World::Internal::UiEntry> World::Internal::interfaceOrder() const {
    w.updateLayout();
    std::vector<GameObject*> canvases;
    struct ClipOf {
        const GameObject* content;
        Rect clip;
    };
    std::vector<ClipOf> clips;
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
    std::stable_sort(canvases.begin(), canvases.end(), [](GameObject* a, GameObject* b) {
        return a->get<Canvas>()->sortingOrder < b->get<Canvas>()->sortingOrder;
    });
    std::vector<UiEntry> out;
    struct Frame {
        GameObject* obj;
        bool hasClip;
        Rect clip;
    };
    for (GameObject* cv : canvases) {
        std::vector<Frame> stack{{cv, false, {}}};
        while (!stack.empty()) {
            Frame f = stack.back();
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
    return out;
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

void World::pointerDown(Vec2 p) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    if (GameObject* prev = in.pressButton.get())
        if (auto* b = prev->get<Button>()) b->pressed_ = false;
    in.pointerIsDown = true;
    in.downPos = p;
    in.dragging = false;
    in.pressButton = {};
    in.pressScroll = {};
    if (GameObject* hit = in.hitInterface(p)) {
        GameObject* owner = nullptr;
        if (Button* b = nearestButton(hit, &owner); b && b->interactable && b->enabled()) {
            b->pressed_ = true;
            in.pressButton = owner;
        }
        for (GameObject* a = hit; a; a = a->parent())
            if (auto* sv = a->get<ScrollView>(); sv && sv->enabled()) {
                in.pressScroll = a;
                sv->velocity = 0;
                const GameObject* content = sv->content.get();
                in.dragStartY = content ? content->localPosition.y : 0;
                break;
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

namespace {

// Moves content so that it cannot scroll past its ends; true when it had to.
bool clampContent(const ScrollView& sv) {
    float vb, vt, cb, ct;
    if (!scrollExtent(sv, vb, vt, cb, ct)) return false;
    const float overflow = (ct - cb) - (vt - vb);
    float delta = 0;
    if (overflow <= 0 || ct < vt)
        delta = vt - ct;
    else if (cb > vb)
        delta = vb - cb;
    if (delta == 0) return false;
    moveContentY(sv, delta);
    return true;
}

}  // namespace

void World::pointerMove(Vec2 p) {
    auto& in = *in_;
    if (!in.pointerIsDown) return;
    GameObject* so = in.pressScroll.get();
    ScrollView* sv = so ? so->get<ScrollView>() : nullptr;
    GameObject* content = sv ? sv->content.get() : nullptr;
    if (!content) return;
    updateLayout();
    if (!in.dragging) {
        const float dx = p.x - in.downPos.x, dy = p.y - in.downPos.y;
        const float worldPerRef = std::fabs(so->lossyScale().y);
        if (worldPerRef == 0 || std::sqrt(dx * dx + dy * dy) / worldPerRef <= 20.0f) return;
        in.dragging = true;
        sv->dragging_ = true;
        sv->velocity = 0;
        in.lastFrameY = content->localPosition.y;
        if (GameObject* bo = in.pressButton.get())
            if (auto* b = bo->get<Button>()) b->pressed_ = false;
        in.pressButton = {};
    }
    const GameObject* cp = content->parent();
    const float sy = cp ? cp->lossyScale().y : 1.0f;
    if (sy == 0) return;
    content->localPosition.y = in.dragStartY + (p.y - in.downPos.y) / sy;
    if (auto* rt = content->get<RectTransform>()) rt->sync();
    clampContent(*sv);
}

void World::pointerUp(Vec2 p) {
    auto& in = *in_;
    const Internal::Busy busy(in.callbacks);
    if (!in.pointerIsDown) return;
    in.pointerIsDown = false;
    if (GameObject* so = in.pressScroll.get())
        if (auto* sv = so->get<ScrollView>()) sv->dragging_ = false;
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

void World::Internal::updateScrolls(float dt) {
    bool any = false;
    for (GameObject* o : order)
        if (o->get<ScrollView>()) {
            any = true;
            break;
        }
    if (!any) return;
    w.updateLayout();
    for (size_t i = 0; i < order.size(); ++i) {
        GameObject* o = order[i];
        ScrollView* sv = o->get<ScrollView>();
        if (!sv || !sv->enabled() || o->doomed_ || !o->activeInHierarchy()) continue;
        GameObject* content = sv->content.get();
        if (!content) continue;
        if (sv->dragging_) {
            if (dragging && pressScroll.get() == o && dt > 0) {
                const float y = content->localPosition.y;
                const float v = (y - lastFrameY) / dt;
                const float k = std::min(1.0f, dt * 10.0f);
                sv->velocity = sv->velocity + (v - sv->velocity) * k;
                lastFrameY = y;
            }
            continue;
        }
        if (sv->velocity == 0 || dt <= 0) continue;
        content->localPosition.y += sv->velocity * dt;
        if (auto* rt = content->get<RectTransform>()) rt->sync();
        sv->velocity *= static_cast<float>(std::pow(static_cast<double>(sv->decelerationRate), dt));
        if (std::fabs(sv->velocity) < 1.0f) sv->velocity = 0;
        if (clampContent(*sv)) sv->velocity = 0;
    }
}

}  // namespace eng
