// The world: every live object, the scenes, the clocks and the frame loop.
//
// One frame (step): input events; starts due; fixed steps (scaled time in 0.02 s
// steps, at most maxFixedStepsPerFrame); frame steps; repeating calls and routines
// whose wait is over; render; after-render calls; end-of-frame routines; destroys;
// a pending scene load. Steps visit behaviours in creation order.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/services.h"

namespace eng {

// World units: the camera shows 10 units of height; the canvas is 1920 reference
// units tall (taller on screens narrower than 9:16, where it keeps 1080 of width),
// so one reference unit is kWorldPerRef world units on a 9:16 or wider screen.
inline constexpr float kViewHeight = 10.0f;
inline constexpr float kRefHeight = 1920.0f;
inline constexpr float kRefWidth = 1080.0f;
inline constexpr float kWorldPerRef = kViewHeight / kRefHeight;
inline constexpr int kBackKey = 27;  // Escape, and the Android back key

struct Time {
    float deltaTime = 0;          // scaled; inside a fixed step it is fixedDeltaTime
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;          // scaled seconds since the world began
    double unscaledTime = 0;  // real seconds since the world began
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Focus;

class Input {
public:
    bool getKeyDown(int key) const;  // went down this frame
    bool getKey(int key) const;      // is held
    // Back ends call these between frames.
    void press(int key);
    void release(int key);
    // Something in front of the game (a full-screen video) took the key this frame:
    // it no longer reads as went-down.
    void consume(int key);
    void endFrame();

private:
    friend class World;
    void beginFrame();  // the world's step: keys pressed since the last frame become "down"
    std::vector<int> held_, down_, pendingDown_;
};

using SceneBuilder = std::function<void(World&)>;
using PrefabBuilder = std::function<GameObject*(World&, GameObject* parent)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects
    GameObject* create(std::string name, GameObject* parent = nullptr);
    // Marks the object and its subtree; lookups skip it at once, it goes at the
    // end of the frame.
    void destroy(GameObject* o);
    void keepAcrossLoads(GameObject* o);  // a root object survives scene loads
    // Active objects only, in creation order, skipping those marked for destroy.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // By path from a root object ("Canvas/shopwindow/video"); inactive objects too.
    GameObject* findPath(std::string_view path) const;
    std::vector<GameObject*> roots() const;  // root objects in creation order
    // Every live object, parents before children, in creation order.
    std::vector<GameObject*> allObjects() const;

    // --- scenes and prefabs
    void addScene(std::string name, SceneBuilder b);  // build order = order of adding
    void addPrefab(std::string name, PrefabBuilder b);
    bool hasScene(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& sceneName(int buildIndex) const {
        return scenes_.at(static_cast<size_t>(buildIndex)).first;
    }
    // Deferred to the end of the frame. An unknown name or index writes a log line
    // and loads nothing.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads now (destroying every object not kept); for start-up and tests. Called
    // from a callback (a step, click, tap, build or app pause) it waits for the end of the frame.
    void loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneIndex() const { return sceneIndex_; }
    // Builds a prefab under parent; creation of its objects runs when it is built.
    GameObject* instantiate(std::string_view prefab, GameObject* parent = nullptr);
    // Runs fn as a build: objects made inside are created (onCreate) when it returns.
    void build(const std::function<void()>& fn);

    // --- the frame loop
    void step(float unscaledDt);
    int maxFixedStepsPerFrame = 8;
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float s) { time_.timeScale = s; }
    Input& input() { return input_; }

    // --- pointer input, in world units (back ends convert from pixels)
    void pointerDown(Vec2 worldPos);
    void pointerMove(Vec2 worldPos);
    void pointerUp(Vec2 worldPos);
    // The mouse wheel or a touchpad over this point: notches (fractions from a
    // touchpad), + towards the top of a scroll view's content.
    void pointerWheel(Vec2 worldPos, float notches);
    // The object a press at this point would reach, honouring interface blocking:
    // an interface element taking clicks, else the topmost collider; or null.
    GameObject* hitTest(Vec2 worldPos) const;
    // The world-space centre of what a player sees of the object (its rect, sprite
    // or collider), for scripted taps; false when it shows nothing.
    bool screenCentre(const GameObject* o, Vec2& out) const;
    void appPause(bool paused);  // delivers onAppPause to every active behaviour

    // --- keyboard focus and the words for a screen reader (engine/focus.h)
    Focus& focus();
    // The player asked for less motion: effects calm or leave out shakes, spins
    // and showers; no timing of the game changes.
    bool reducedMotion() const { return reducedMotion_; }
    void setReducedMotion(bool on) { reducedMotion_ = on; }

    // --- screen and layout
    void setScreenSize(int widthPx, int heightPx);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // Sizes every canvas to the screen and syncs every rect; the renderer and hit
    // tests call it, behaviours may too (an immediate update of all canvases).
    void updateLayout();
    // Lays the world out and builds the frame's draw list (into memory the world
    // keeps, valid until the next call): what step() hands the renderer.
    const DrawList& frameList();
    // Hands the renderer the frame as step() does, outside a step (tests, tools).
    void renderNow();
    // World rectangle (corners) of an interface object, or of a sprite/collider.
    bool worldQuad(const GameObject* o, Vec2 corners[4]) const;
    Camera* mainCamera() const;  // the camera of "Main Camera", else the first one

    // --- services, preferences, randomness
    Services& services() { return services_; }
    void setServices(const Services& s);
    Prefs& prefs() { return *prefs_; }
    void setPrefs(Prefs* p) { prefs_ = p; }
    Random& random() { return random_; }

    // --- internal, used by components and routines
    struct Internal;
    Internal& internal() { return *in_; }
    GameObject* resolve(uint32_t slot, uint32_t gen) const;

private:
    friend class GameObject;
    friend class Behaviour;
    friend class ObjRef;
    std::unique_ptr<Internal> in_;
    Time time_;
    Input input_;
    Services services_;
    Prefs* prefs_;
    Random random_;
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int screenW_ = 1080, screenH_ = 1920;
    bool reducedMotion_ = false;
};

}  // namespace eng
