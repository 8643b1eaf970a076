// The world's private state, shared by the engine's own sources only (behaviours
// never include this).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/focus.h"
#include "engine/null_services.h"
#include "engine/world.h"

namespace eng {

// One running top-level routine. current is the innermost coroutine of the chain
// (a child awaited by its parent), the one that is suspended and resumes next.
struct RoutineTask {
    World* world = nullptr;
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;
    bool running = false;  // inside resume(): a stop is deferred until it suspends
    bool stopped = false;
};

struct World::Internal {
    explicit Internal(World& world) : w(world) {}
    World& w;
    DrawListBuilder frameList;  // the frame's draw list, memory kept from frame to frame

    // --- objects
    struct Slot {
        std::unique_ptr<GameObject> obj;
        uint32_t gen = 0;  // the generation of the object in it; 0 while free
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<GameObject*> order;      // live objects in creation order
    std::vector<Behaviour*> behaviours;  // behaviours in the order they were added
    bool destroyPending = false;

    // --- builds: components added inside wait for the build to end
    int buildDepth = 0;
    std::vector<std::pair<ObjRef, Component*>> pending;

    // --- clocks
    double scaledClock = 0;      // sum of the frames' scaled deltaTime: Seconds waits, repeating calls
    double fixedClock = 0;       // sum of fixed steps run
    double accumulator = 0;      // scaled time not yet consumed by fixed steps
    uint64_t endPhaseFrame = 0;  // the last frame whose end-of-frame phase has begun

    // --- routines and repeating calls
    std::vector<std::unique_ptr<RoutineTask>> tasks;  // in start order
    uint64_t nextRoutineId = 1;
    struct Invoke {
        Behaviour* owner = nullptr;
        std::shared_ptr<std::function<void()>> fn;
        double due = 0;
        double period = 0;
        uint64_t lastFrame = 0;
        bool dead = false;
    };
    std::vector<Invoke> invokes;

    // --- scenes
    int pendingLoad = -1;
    uint64_t sceneLoadedAt = 0;  // the frame at whose end (or before which) the scene loaded
    bool inStep = false;  // inside World::step: an immediate load would pull objects from under callers
    int callbacks = 0;    // inside a tap, click, pause, build or load outside step: the same holds
    struct Busy {
        explicit Busy(int& n) : n_(n) { ++n_; }
        ~Busy() { --n_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        int& n_;
    };

    // --- pointer
    bool pointerIsDown = false;
    ObjRef pressButton;
    ObjRef pressScroll;
    bool dragging = false;  // the press became a scroll view's drag

    // --- defaults
    Prefs defaultPrefs;
    NullServices nulls;

    // --- lifecycle
    void activateComponent(Component* c);
    void onActivated(GameObject* o);
    void onDeactivated(GameObject* o);
    void flushPending();
    void runStarts();
    bool stepping(Behaviour* b) const;
    // Calls step on every stepping behaviour, starting first any not yet started.
    void runSteps(void (Behaviour::*step)());
    void runDestroys();
    void destroyNow(std::vector<GameObject*>& doomed);

    // --- routines
    void resumeTask(RoutineTask* t);
    void stopTask(RoutineTask* t);
    void stopRoutinesOf(const GameObject* o);
    void cancelInvokesOf(const GameObject* o);
    void runInvokes();
    void runRoutines(bool endOfFrame);
    void compact();

    // --- scenes
    void loadIndexNow(int index);

    // --- interface
    struct UiEntry {
        GameObject* obj;
        bool hasClip;
        Rect clip;
    };
    std::vector<UiEntry> interfaceOrder() const;  // drawing order
    // The same into out, reusing its memory and the scratch buffers below (the
    // renderer calls it every frame). Lays out first unless laidOut.
    void interfaceOrder(std::vector<UiEntry>& out, bool laidOut = false) const;
    struct ClipOf {
        const GameObject* content;
        Rect clip;
    };
    struct UiFrame {
        GameObject* obj;
        bool hasClip;
        Rect clip;
    };
    mutable std::vector<GameObject*> scratchCanvases;
    mutable std::vector<ClipOf> scratchClips;
    mutable std::vector<UiFrame> scratchStack;
    std::vector<GameObject*> scratchLayout;

    // --- name look-ups: the answer of find() is kept until an object is created,
    // destroyed, moved or switched on or off (structure counts those), so the
    // behaviours' look-ups every frame cost a map probe instead of a walk.
    uint64_t structure = 0;
    struct Found {
        GameObject* obj = nullptr;
        uint64_t structure = 0;
    };
    mutable std::map<std::string, Found, std::less<>> found;
    // --- keyboard focus
    std::unique_ptr<Focus> focus;
    std::vector<UiEntry> focusUi;

    GameObject* hitInterface(Vec2 p) const;
    GameObject* hitCollider(Vec2 p) const;
    void updateScrolls(float dt);
};

// Is w a world that has been constructed and not yet destroyed? Handles ask before
// they resolve, so a handle that outlives its world reads none.
bool worldAlive(const World* w);

// Geometry shared by drawing and hit tests.
bool rectCorners(const GameObject* o, const RectTransform* rt, Vec2 corners[4]);
Rect boundsOf(const Vec2 corners[4]);
bool zeroScale(const GameObject* o);
// World::worldQuad as the layout last stood: for callers that have just brought
// it up to date and ask about many objects.
bool quadAsLaidOut(const GameObject* o, Vec2 corners[4]);
// Is the world point inside the object's local box (x, y, w, h in local units)?
bool insideLocalBox(const GameObject* o, Rect box, Vec2 p);
// The scroll view's content extent and its viewport, in the viewport's local y.
bool scrollExtent(const ScrollView& sv, float& viewBottom, float& viewTop, float& contentBottom,
                  float& contentTop);
void moveContentY(const ScrollView& sv, float deltaViewLocal);

}  // namespace eng
