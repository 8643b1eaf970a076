#include "app/game_setup.h"

#include <chrono>
#include <cstdint>
#include <exception>

#include "engine/log.h"
#include "level/levels_file.h"
#include "scenes/scenes.h"
#include "scenes/test_scene.h"

namespace app {

platform::DesktopNetwork::Override networkOverride(NetworkOverride n) {
    switch (n) {
        case NetworkOverride::Offline:
            return platform::DesktopNetwork::Override::Offline;
        case NetworkOverride::Online:
            return platform::DesktopNetwork::Override::Online;
        case NetworkOverride::None:
            break;
    }
    return platform::DesktopNetwork::Override::None;
}

platform::DesktopAdSdk::Mode adsMode(AdsMode m) {
    switch (m) {
        case AdsMode::Fail:
            return platform::DesktopAdSdk::Mode::Fail;
        case AdsMode::Never:
            return platform::DesktopAdSdk::Mode::Never;
        case AdsMode::Normal:
            break;
    }
    return platform::DesktopAdSdk::Mode::Normal;
}

std::string loadLevels(const Options& opt, const std::string& defaultFile) {
    const std::string file = opt.levels.empty() ? defaultFile : opt.levels;
    try {
        scenes::setLevels(level::loadLevels(file));
    } catch (const level::LevelFileError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return file + ": cannot be loaded: " + e.what();
    }
    return "";
}

bool startWorld(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs) {
    world.setScreenSize(opt.width, opt.height);
    world.setPrefs(&prefs);
    world.setServices(devices);
    world.setReducedMotion(opt.reducedMotion);
    world.random().setSeed(
        opt.seed ? *opt.seed
                 : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));

    scenes::registerAll(world);
    scenes::registerTestScene(world);
    if (!opt.scene.empty()) {
        if (!world.hasScene(opt.scene)) {
            eng::log("Unknown scene: " + opt.scene);
            return false;
        }
        world.loadSceneNow(opt.scene);
    } else if (world.hasScene(scenes::kSplash)) {
        world.loadSceneNow(scenes::kSplash);
    } else {
        world.loadScene(0);  // loads at the end of the first frame
    }
    return true;
}

}  // namespace app
