// Scenes and prefabs: the build list, deferred and immediate loads, builds.
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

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
    sceneLoadedAt = w.time_.frameCount;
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

}  // namespace eng
