// A world for unit tests: null device services that record what the game asked
// of them, an in-memory preferences store, and helpers that drive frames and tap
// objects the way a player would.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/null_services.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace test {

class TestWorld {
public:
    // Declared before the world so that they outlive it.
    eng::NullServices devices;
    eng::Prefs prefs;
    eng::World world;

    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld() {
        world.setServices(devices.services());
        world.setPrefs(&prefs);
        world.setScreenSize(1080, 1920);
    }

    eng::World* operator->() { return &world; }
    eng::World& operator*() { return world; }

    // Builds the scene now and runs one frame (starts, first steps, first render).
    void loadScene(std::string_view name) {
        world.loadSceneNow(name);
        frames(1);
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Enough frames of dt to cover s seconds of real time.
    void seconds(float s, float dt = kFrame) { frames(static_cast<int>(std::ceil(s / dt - 1e-4f)), dt); }

    // The object at a path from a root ("Canvas/window/ok"), else the active object of that name.
    eng::GameObject* obj(std::string_view path) const {
        if (eng::GameObject* o = world.findPath(path)) return o;
        return world.find(path);
    }
    bool active(std::string_view path) const {
        eng::GameObject* o = obj(path);
        return o && o->activeInHierarchy();
    }
    // The object's Text or WorldText, "" when it has neither.
    std::string text(std::string_view path) const {
        eng::GameObject* o = obj(path);
        if (!o) return "";
        if (auto* t = o->get<eng::Text>()) return t->text;
        if (auto* t = o->get<eng::WorldText>()) return t->text;
        return "";
    }
    // Presses at the object's visible centre, then releases there a frame later, and
    // runs a frame after the release. False (and no press) when the object is missing
    // or shows nothing.
    bool tap(std::string_view path) {
        eng::GameObject* o = obj(path);
        eng::Vec2 c;
        if (!o || !world.screenCentre(o, c)) return false;
        world.pointerDown(c);
        frames(1);
        world.pointerUp(c);
        frames(1);
        return true;
    }
    void tapAt(eng::Vec2 p) {
        world.pointerDown(p);
        frames(1);
        world.pointerUp(p);
        frames(1);
    }
    // The back key, down for one frame.
    void pressBack() {
        world.input().press(eng::kBackKey);
        frames(1);
        world.input().release(eng::kBackKey);
    }

    eng::NullAudio& audio() { return devices.audio; }
    const std::vector<std::string>& plays() const { return devices.audio.plays; }
    // True when some log line written so far contains the text.
    static bool logged(std::string_view textPart) {
        for (auto& l : eng::logLines())
            if (l.find(textPart) != std::string::npos) return true;
        return false;
    }
};

}  // namespace test
