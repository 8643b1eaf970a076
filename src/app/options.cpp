#include "app/options.h"

#include <charconv>
#include <limits>

namespace app {
namespace {

// The whole string has to be the number: from_chars stops at the first character it cannot use, so
// for "12x" p points at the x instead of end and the result is false. Leading blanks and a plus
// sign are refused too, and a value too large for T is reported through ec.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

ParseStatus parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value read the next argument.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
            return ParseStatus::Help;
        } else if (a == "--version") {
            out.version = true;
            return ParseStatus::Version;
        } else if (a == "--scene") {
            if (!value(out.scene)) return ParseStatus::Error;
        } else if (a == "--data-dir" || a == "--script" || a == "--levels") {
            std::string& path = a == "--data-dir" ? out.dataDir : a == "--script" ? out.script : out.levels;
            if (!value(path)) return ParseStatus::Error;
            // An empty value is a mistake (an unset variable, say), not "not given":
            // taken as absent it would quietly use the player's own folder.
            if (path.empty()) {
                error = a + " needs a " + (a == "--data-dir" ? "folder" : "file") + ", got an empty value";
                return ParseStatus::Error;
            }
        } else if (a == "--seed") {
            if (!value(v)) return ParseStatus::Error;
            uint64_t s = 0;
            if (!parseNumber(v, s)) {
                error = "--seed needs a whole number >= 0, got \"" + v + "\"";
                return ParseStatus::Error;
            }
            out.seed = s;
        } else if (a == "--date") {
            if (!value(v)) return ParseStatus::Error;
            eng::CivilDate d;
            if (!eng::parseDate(v, d)) {
                error = "--date needs a calendar date YYYY-MM-DD, got \"" + v + "\"";
                return ParseStatus::Error;
            }
            out.date = d;
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) return ParseStatus::Error;
            int n = 0;
            if (!parseNumber(v, n) || n < 16 || n > 8192) {
                error = a + " needs a size in pixels from 16 to 8192, got \"" + v + "\"";
                return ParseStatus::Error;
            }
            (a == "--width" ? out.width : out.height) = n;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--reduced-motion") {
            out.reducedMotion = true;
        } else if (a == "--offline" || a == "--online") {
            const NetworkOverride n = a == "--offline" ? NetworkOverride::Offline : NetworkOverride::Online;
            if (out.network != NetworkOverride::None && out.network != n) {
                error = "--offline and --online exclude each other";
                return ParseStatus::Error;
            }
            out.network = n;
        } else if (a == "--ads-fail" || a == "--ads-never") {
            const AdsMode m = a == "--ads-fail" ? AdsMode::Fail : AdsMode::Never;
            if (out.ads != AdsMode::Normal && out.ads != m) {
                error = "--ads-fail and --ads-never exclude each other";
                return ParseStatus::Error;
            }
            out.ads = m;
        } else {
            error = "unknown option \"" + a + "\"";
            return ParseStatus::Error;
        }
    }
    return ParseStatus::Ok;
}

std::string usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --scene NAME      start in scene NAME (\"Main_Menu\", \"Map\", \"1\"..\"80\", \"_test\")\n"
           "                    instead of the splash\n"
           "  --data-dir DIR    keep preferences and the screenshot in DIR instead of the\n"
           "                    player's data folder\n"
           "  --seed N          seed of the game's random numbers (default: from the clock)\n"
           "  --date YYYY-MM-DD take that day as today (the day's puzzle, its streak and\n"
           "                    calendar; default: the local clock's date)\n"
           "  --headless        draw into an offscreen surface, no window, no sound\n"
           "  --reduced-motion  calm the camera shake, leave out spins and the star shower\n"
           "  --offline         report no network reachability\n"
           "  --online          report a local area network, whatever the device has\n"
           "  --script FILE     run the scenario script FILE and exit with its result\n"
           "                    (0 passed, 1 an expectation failed, 2 the script is malformed);\n"
           "                    see docs/scripting.md\n"
           "  --levels FILE     read the levels from FILE instead of assets/levels.json\n"
           "  --ads-fail        every rewarded ad fails to load\n"
           "  --ads-never       rewarded ads never finish loading\n"
           "  --width W         window (or surface) width in pixels (default 540)\n"
           "  --height H        window (or surface) height in pixels (default 960)\n"
           "  --version         print the game's version and exit\n"
           "  --help            show this text and exit\n"
           "\n"
           "Environment:\n"
           "  OI_ASSET_DIR      read the art, sounds, fonts and levels from this folder\n";
}

}  // namespace app
