// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/civil_date.h"

namespace app {

enum class NetworkOverride { None, Offline, Online };
enum class AdsMode { Normal, Fail, Never };

struct Options {
    std::string scene;    // empty: the first scene in build order
    std::string dataDir;  // empty: the player's data folder (a fresh one for scripts)
    std::optional<uint64_t> seed;
    std::optional<eng::CivilDate> date;  // today, fixed; none: the device's local date
    bool headless = false;
    bool reducedMotion = false;  // calm shakes, spins and showers
    NetworkOverride network = NetworkOverride::None;
    std::string script;
    std::string levels;  // empty: assets/levels.json beside the executable
    AdsMode ads = AdsMode::Normal;
    int width = 540;
    int height = 960;
    bool help = false;
    bool version = false;
};

enum class ParseStatus { Ok, Help, Version, Error };

// Reads argv[1..]. On Error, `error` says what is wrong (the caller prints it with
// the usage and exits with 2).
ParseStatus parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// The usage text, every option with a line of explanation.
std::string usage(const std::string& program);

}  // namespace app
