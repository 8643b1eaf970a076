#include "scenes/scenes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/components.h"
#include "progress/player_prefs.h"
#include "scenes/level_scene.h"

namespace scenes {
namespace {

level::LevelSet& levelStore() {
    static level::LevelSet set;
    return set;
}

// Stand-ins until the splash and the menu are built. The splash goes on to the menu
// at the end of its first frame, as the real one will after its logos; the menu runs the
// first-run initialisation (its first step, so a fresh store gets level 1 and 500
// coins) and opens the player's current level, since there is no map to choose from.
class open_menu : public eng::Behaviour {
public:
    void onStart() override { world().loadScene("Main_Menu"); }
};

class open_current_level : public eng::Behaviour {
public:
    void onStart() override {
        progress::firstRunInit(world().prefs());
        const int count = static_cast<int>(levels().levels.size());
        const int current = std::min(progress::currentLevel(world().prefs()), std::max(count, 1));
        world().loadScene(std::to_string(current));
    }
};

eng::GameObject* addCamera(eng::World& w) {
    eng::GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>();
    return cam;
}

void buildSplash(eng::World& w) { addCamera(w)->add<open_menu>(); }

void buildMainMenu(eng::World& w) { addCamera(w)->add<open_current_level>(); }
// A placeholder until the map is built.
void buildMap(eng::World& w) { addCamera(w); }

}  // namespace

const level::LevelSet& levels() { return levelStore(); }
void setLevels(level::LevelSet set) { levelStore() = std::move(set); }
int levelCount() {
    const size_t n = levels().levels.size();
    return n > 0 ? static_cast<int>(n) : level::kMaxLevels;
}

void registerAll(eng::World& world) {
    world.addScene(kSplash, buildSplash);
    world.addScene("Main_Menu", buildMainMenu);
    world.addScene("Map", buildMap);
    const int count = static_cast<int>(levels().levels.size());
    for (int n = 1; n <= count; ++n)
        world.addScene(std::to_string(n), [n](eng::World& w) { buildLevelScene(w, n); });
}

}  // namespace scenes
