#include "scenes/scenes.h"

#include <string>
#include <utility>

#include "engine/components.h"
#include "scenes/level_scene.h"

namespace scenes {
namespace {

level::LevelSet& levelStore() {
    static level::LevelSet set;
    return set;
}

// Temporary, until the splash and the menu are built: the game opens straight on
// level 1, one frame after the splash starts.
class open_first_level : public eng::Behaviour {
public:
    void onFrame() override {
        if (done_) return;
        done_ = true;
        world().loadScene("1");
    }

private:
    bool done_ = false;
};

eng::GameObject* addCamera(eng::World& w) {
    eng::GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>();
    return cam;
}

void buildSplash(eng::World& w) { addCamera(w)->add<open_first_level>(); }

// Placeholders until the menu and the map are built.
void buildMainMenu(eng::World& w) { addCamera(w); }
void buildMap(eng::World& w) { addCamera(w); }

}  // namespace

const level::LevelSet& levels() { return levelStore(); }
void setLevels(level::LevelSet set) { levelStore() = std::move(set); }

void registerAll(eng::World& world) {
    world.addScene(kSplash, buildSplash);
    world.addScene("Main_Menu", buildMainMenu);
    world.addScene("Map", buildMap);
    const int count = static_cast<int>(levels().levels.size());
    for (int n = 1; n <= count; ++n)
        world.addScene(std::to_string(n), [n](eng::World& w) { buildLevelScene(w, n); });
}

}  // namespace scenes
