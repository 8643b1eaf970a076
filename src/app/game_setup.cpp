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

namespace {

std::string levelsFile(const Options& opt, const std::string& defaultFile) {
    return opt.levels.empty() ? defaultFile : opt.levels;
}

// Runs a part of loading the levels file: "" when it went well, else the one
// message that says why not.
template <typename F>
std::string levelsFault(const std::string& file, F&& work) {
    try {
        work();
    } catch (const level::LevelFileError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return file + ": cannot be loaded: " + e.what();
    }
    return "";
}

}  // namespace

std::string loadLevels(const Options& opt, const std::string& defaultFile) {
    const std::string file = levelsFile(opt, defaultFile);
    return levelsFault(file, [&] { scenes::setLevels(level::loadLevels(file)); });
}

namespace {

void prepareWorld(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs) {
    world.setScreenSize(opt.width, opt.height);
    world.setPrefs(&prefs);
    world.setServices(devices);
    world.setReducedMotion(opt.reducedMotion);
    world.random().setSeed(
        opt.seed ? *opt.seed
                 : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

}  // namespace

bool startWorld(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs) {
    prepareWorld(world, opt, devices, prefs);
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

bool startsAtSplash(const Options& opt) { return opt.scene.empty() && opt.script.empty(); }

void startAtSplash(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs) {
    prepareWorld(world, opt, devices, prefs);
    scenes::registerSplash(world);
    world.loadSceneNow(scenes::kSplash);
}

RestOfStart::RestOfStart(eng::World& world, const Options& opt, const std::string& defaultFile)
    : world_(world), file_(levelsFile(opt, defaultFile)), reader_(file_) {}

bool RestOfStart::step() {
    switch (next_++) {
        case 0:
            error_ = levelsFault(file_, [&] { reader_.read(); });
            break;
        case 1:
            error_ = levelsFault(file_, [&] { scenes::setLevels(reader_.levels()); });
            break;
        case 2:
            scenes::registerAfterSplash(world_);
            scenes::registerTestScene(world_);
            break;
        default:
            return false;
    }
    if (!error_.empty()) next_ = kSteps;
    return next_ < kSteps;
}

}  // namespace app
