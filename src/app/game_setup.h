// The composition root both programs share (main.cpp on the desktop, web_main.cpp
// in the browser): what the command line asks of the devices, the levels, and
// the world wired to its devices with every scene registered. Each program only
// chooses its back end and device services and runs the frames.
#pragma once

#include <string>

#include "app/options.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "engine/world.h"
#include "level/levels_file.h"
#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_services.h"

namespace app {

// The reachability and rewarded-video behaviour the command line asks for.
platform::DesktopNetwork::Override networkOverride(NetworkOverride n);
platform::DesktopAdSdk::Mode adsMode(AdsMode m);

// Loads the levels file asked for (defaultFile when none is) into the scenes.
// Empty when it loaded, else the one message that says why not.
std::string loadLevels(const Options& opt, const std::string& defaultFile);

// Gives the world its screen size, preferences and devices, seeds its random
// draws (opt.seed, else the clock), registers every scene and loads the first:
// the one asked for, else the splash (else scene 0 at the end of the first
// frame). False, with "Unknown scene: NAME" logged, when the scene asked for
// does not exist. prefs and the devices must outlive the world.
bool startWorld(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs);

// loadLevels then startWorld split up, for a start at the splash (no scene and
// no script asked for), so that its first frame comes sooner: startAtSplash
// wires the world as startWorld does but registers only the splash, and loads
// it; a RestOfStart, its steps run before the splash moves on, loads the levels
// file and registers every other scene after the splash, in startWorld's build
// order, each step a short turn of its own.
bool startsAtSplash(const Options& opt);
void startAtSplash(eng::World& world, const Options& opt, const eng::Services& devices, eng::Prefs& prefs);

class RestOfStart {
public:
    // The world must outlive it.
    RestOfStart(eng::World& world, const Options& opt, const std::string& defaultFile);
    // Runs the next step: true while steps are left. A levels file that cannot
    // be loaded ends them, with loadLevels's message in error() and no scene
    // after the splash registered.
    bool step();
    const std::string& error() const { return error_; }

private:
    static constexpr int kSteps = 3;
    eng::World& world_;
    std::string file_;
    level::LevelsReader reader_;
    int next_ = 0;
    std::string error_;
};

}  // namespace app
