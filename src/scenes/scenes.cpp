#include "scenes/scenes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/components.h"
#include "progress/player_prefs.h"
#include "scenes/level_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/splash_scene.h"

namespace scenes {
namespace {

level::LevelSet& levelStore() {
    static level::LevelSet set;
    return set;
}

// A placeholder for the level map: it opens the player's current level, and,
// as a level button does, first ends the menu music.
class open_current_level : public eng::Behaviour {
public:
    void onStart() override {
        if (eng::GameObject* music = world().find("Audioobject")) world().destroy(music);
        const int count = static_cast<int>(levels().levels.size());
        const int current = std::min(progress::currentLevel(world().prefs()), std::max(count, 1));
        world().loadScene(std::to_string(current));
    }
};

void buildMap(eng::World& w) {
    eng::GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>();
    cam->add<open_current_level>();
}

}  // namespace

const level::LevelSet& levels() { return levelStore(); }
void setLevels(level::LevelSet set) { levelStore() = std::move(set); }
int levelCount() {
    const size_t n = levels().levels.size();
    return n > 0 ? static_cast<int>(n) : level::kMaxLevels;
}

void registerAll(eng::World& world) {
    world.addScene(kSplash, buildSplashScene);
    world.addScene("Main_Menu", buildMenuScene);
    world.addScene("Map", buildMap);
    const int count = static_cast<int>(levels().levels.size());
    for (int n = 1; n <= count; ++n)
        world.addScene(std::to_string(n), [n](eng::World& w) { buildLevelScene(w, n); });
}

}  // namespace scenes
