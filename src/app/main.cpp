// The program: command line, back end, services and the frame loop (or a script).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/asset_dir.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "engine/file_writer.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game_config.h"
#include "platform/backend.h"
#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_services.h"
#include "platform/sdl/sdl_renderer.h"

namespace fs = std::filesystem;

namespace {

// The /proc link names the real binary even when the game was started through PATH or a symlink.
// argv0 is only the fallback: it is resolved against the current directory, so it must be read
// before anything changes that.
fs::path executableDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path();
}

// The data folder: the one asked for, a fresh temporary one for a script, or the
// player's own. Empty on failure (with a message printed).
std::string dataFolder(const app::Options& o) {
    // The error from create_directories is not looked at, because the is_directory test decides: a
    // folder that already exists passes, a plain file in its place fails.
    if (!o.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.dataDir, ec);
        if (!fs::is_directory(o.dataDir)) {
            std::cerr << "cannot use the data folder " << o.dataDir << "\n";
            return "";
        }
        return fs::absolute(o.dataDir).lexically_normal().string();
    }
    if (!o.script.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "operator-isle-script-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer with its own
        // terminating null; afterwards the buffer holds the path of the new folder.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            return "";
        }
        return buf.data();
    }
    return eng::defaultDataFolder();
}

int runGame(const app::Options& opt, const std::string& program, std::string& removeAfter) {
    // A script is read and checked before anything else happens.
    app::Script script;
    const bool scripted = !opt.script.empty();
    if (scripted) {
        std::string error;
        if (!app::loadScript(opt.script, script, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }

    const char* assetOverride = std::getenv("OI_ASSET_DIR");
    const fs::path assets = app::findAssetDir(executableDir(program.c_str()),
                                              assetOverride ? assetOverride : "", config::kInstalledAssetDir);
    if (const std::string error = app::loadLevels(opt, (assets / "levels.json").string()); !error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }

    const std::string data = dataFolder(opt);
    if (data.empty()) return 1;

    // The services outlive the world (declared first, destroyed last).
    platform::DesktopAdSdk ads(app::adsMode(opt.ads));
    platform::DesktopNetwork network(app::networkOverride(opt.network));
    platform::DesktopAppInfo appInfo(config::kAppId, config::kVersion, data);
    platform::DesktopCalendar calendar(opt.date);
    platform::DesktopUrlOpener url(!scripted && !opt.headless);
    platform::DesktopShareSheet share(!opt.headless, !scripted && !opt.headless);
    eng::FilePrefs prefs(data);

    platform::BackendOptions bo;
    bo.headless = opt.headless;
    bo.width = opt.width;
    bo.height = opt.height;
    bo.assetDir = assets.string();
    bo.vsync = !scripted;
    bo.drawOnlyWhenRead = opt.headless;  // scripts and soak runs go at simulation speed
    // A player's window draws straight into its back buffer; a script's keeps each
    // frame for its screenshots.
    bo.keepLastFrame = scripted;
    // Rasterised art is kept in the user's cache folder for the next start; a
    // script's run keeps none, so its results never hang on an earlier run.
    if (!scripted) bo.spriteCacheDir = platform::SdlRenderer::defaultSpriteDiskCache();
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = platform::Backend::create(bo);
    } catch (const std::exception& e) {
        std::cerr << "cannot start the display: " << e.what() << "\n";
        return 1;
    }
    if (!backend) {
        std::cerr << "cannot start the display\n";
        return 1;
    }
    backend->ignoreFocus = scripted;

    eng::World world;
    eng::Services s;
    s.renderer = &backend->renderer();
    s.audio = &backend->audio();
    s.capture = &backend->capture();
    s.ads = &ads;
    s.share = &share;
    s.url = &url;
    s.network = &network;
    s.app = &appInfo;
    s.calendar = &calendar;
    if (!app::startWorld(world, opt, s, prefs)) return 1;

    if (scripted) {
        app::ScriptHost host;
        host.frame = [&] {
            const bool open = backend->pumpEvents(world);
            world.step(app::ScriptRunner::kFrameSeconds);
            backend->present();
            // A script's frames take no real time (nothing is drawn unless read):
            // files written in a frame are finished by the next, as on a device
            // where a frame lasts 1/60 s, so results never hang on the machine's speed.
            eng::joinFileWriters();
            return open;
        };
        host.screenshot = [&](const std::string& path) { return backend->saveScreenshot(path); };
        host.ads = &ads;
        host.network = &network;
        host.calendar = &calendar;
        app::ScriptRunner runner(world, host);
        const app::ScriptResult r = runner.run(script);
        eng::joinFileWriters();
        const bool tempData = opt.dataDir.empty();
        if (r.exitCode != 0) {
            std::cerr << r.message << "\n";
            if (tempData) std::cerr << "(the run's data folder is kept: " << data << ")\n";
        } else {
            if (tempData) removeAfter = data;  // once the world and its prefs are gone
            std::cout << opt.script << ": passed, " << script.commands.size() << " commands, "
                      << world.time().frameCount << " frames\n";
        }
        return r.exitCode;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!appInfo.quitRequested()) {
        if (!backend->pumpEvents(world)) break;
        const auto now = Clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        world.step(dt);
        backend->present();
        // Presenting may not wait for the display (offscreen, no vsync, a display
        // server that does not pace it): the loop keeps to the display's rate anyway.
        std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / backend->refreshRate()));
    }
    eng::joinFileWriters();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "operator-isle";
    // Skips the program name, and gives an empty list when argc is 0.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::Options opt;
    std::string error;
    // Help and version go to standard output with code 0; a bad command line goes to standard
    // error with code 2, the same code as an unreadable script.
    switch (app::parseOptions(args, opt, error)) {
        case app::ParseStatus::Help:
            std::cout << app::usage(program);
            return 0;
        case app::ParseStatus::Version:
            std::cout << "operator-isle " << config::kVersion << "\n";
            return 0;
        case app::ParseStatus::Error:
            std::cerr << program << ": " << error << "\n\n" << app::usage(program);
            return 2;
        case app::ParseStatus::Ok:
            break;
    }
    std::string removeAfter;
    const int code = runGame(opt, program, removeAfter);
    // Needed although runGame joins too: its early returns skip that join, and the renderer starts
    // writing sprite files as it closes, after it. No writer may be left when the folder is
    // removed.
    eng::joinFileWriters();
    if (!removeAfter.empty()) {
        std::error_code ec;
        // The error code keeps a failed clean-up from throwing, so a script that passed still
        // exits with 0.
        fs::remove_all(removeAfter, ec);
    }
    return code;
}
