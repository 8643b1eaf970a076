#include "scenes/scenes.h"

#include <string>
#include <utility>

#include "level/daily_puzzle.h"
#include "scenes/accessible_names.h"
#include "scenes/daily_scene.h"
#include "scenes/level_scene.h"
#include "scenes/map_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/splash_scene.h"

namespace scenes {
namespace {

level::LevelSet& levelStore() {
    static level::LevelSet set;
    return set;
}

}  // namespace

const level::LevelSet& levels() { return levelStore(); }
void setLevels(level::LevelSet set) { levelStore() = std::move(set); }
int levelCount() {
    const size_t n = levels().levels.size();
    return n > 0 ? static_cast<int>(n) : level::kMaxLevels;
}

void registerAll(eng::World& world) {
    registerSplash(world);
    registerAfterSplash(world);
}

void registerSplash(eng::World& world) {
    installAccessibleNames(world);
    world.addScene(kSplash, buildSplashScene);
}

void registerAfterSplash(eng::World& world) {
    world.addScene("Main_Menu", buildMenuScene);
    world.addScene("Map", buildMapScene);
    const int count = static_cast<int>(levels().levels.size());
    for (int n = 1; n <= count; ++n)
        world.addScene(std::to_string(n), [n](eng::World& w) { buildLevelScene(w, n); });
    world.addScene(level::kDailyScene, buildDailyScene);
}

}  // namespace scenes
