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

}  // namespace app
