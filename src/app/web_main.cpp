// The browser program: the same game (app/game_setup.h), services and scenario
// runner as the desktop program, on the web back end. The page passes the
// command line (from its address: a script to run, a seed, a scene) and has the
// assets in /assets.
// Without a script the browser's frame callback drives World::step with the real
// frame time; a script runs frame by frame at 1/60 s and reports on the console:
// its result line, then "script exit N".
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "engine/world.h"
#include "game_config.h"
#include "platform/desktop/desktop_ads.h"
#include "platform/desktop/desktop_services.h"
#include "platform/web/web_access.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_services.h"
#include "scenes/scenes.h"

extern "C" {
void oi_leave();
void oi_scene_shown(const char* name);
void oi_end_frame();
void oi_run_frames(void (*frame)());
void oi_stop_frames();
int oi_pictures_waiting();
void oi_next_task(void (*fn)());
}

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data";

struct Game {
    explicit Game(const app::Options& o)
        : scripted(!o.script.empty()),
          ads(app::adsMode(o.ads)),
          network(app::networkOverride(o.network)),
          appInfo(config::kAppId, config::kVersion, kData),
          calendar(o.date),
          url(!scripted),
          share(!scripted),
          backend(!scripted && !o.headless) {}

    bool scripted;
    platform::DesktopAdSdk ads;
    platform::WebNetwork network;
    platform::DesktopAppInfo appInfo;
    platform::WebCalendar calendar;
    platform::WebUrlOpener url;
    platform::WebShareSheet share;
    platform::BrowserPrefs prefs;
    platform::WebBackend backend;
    platform::WebAccess access;
    eng::World world;
    double lastFrame = 0;
    bool stopped = false;
    std::string shownScene;
    bool menuPrepared = false;
    // A start at the splash leaves the levels and the other scenes for after its
    // first frame: its steps one task after another from there, or all that is
    // left in a frame should those tasks not have come by then (long before the
    // splash moves on, which takes over a hundred frames).
    std::unique_ptr<app::RestOfStart> rest;
    bool restBegun = false;
    int framesWithRest = 0;
};

// Global because the browser calls frame() without arguments, and because the object must live on
// after main has returned.
std::unique_ptr<Game> game;

// Prints `text` as it is (a message may hold any byte) on the console, at once:
// the page and the browser tests read these lines as they come. The C library's
// stream keeps the program free of the C++ streams' locale machinery.
void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The menu's first frame would make every picture it draws, after the splash
// has stood idle for most of its 1.95 s: they are made in that idle time
// instead. A world of its own builds the menu for the list of what its first
// frame draws (its objects created, none started, with no device and a store
// of its own: nothing is drawn, stored, played or said), and is gone before this
// frame ends; the page makes the pictures between the splash's frames.
constexpr double kPrepareMenuAfter = 0.5;  // seconds into the splash, its logos under way

void prepareMenu(Game& g) {
    g.menuPrepared = true;
    eng::World ahead;
    ahead.setScreenSize(g.world.screenWidth(), g.world.screenHeight());
    ahead.setReducedMotion(g.world.reducedMotion());
    scenes::registerAll(ahead);
    ahead.loadSceneNow("Main_Menu");
    g.backend.webRenderer().prepare(ahead.frameList());
}

// One step of the rest of the start (the next in a task of its own), or all of it.
void restOfStart(bool all) {
    Game& g = *game;
    if (!g.rest) return;
    bool more = g.rest->step();
    while (all && more) more = g.rest->step();
    if (more) {
        oi_next_task([] { restOfStart(false); });
        return;
    }
    if (const std::string e = g.rest->error(); !e.empty()) {
        say(e + "\nscript exit 1\n");
        oi_stop_frames();
        g.stopped = true;
    }
    g.rest.reset();
}

void frame() {
    Game& g = *game;
    if (g.appInfo.quitRequested()) {
        if (!g.stopped) {
            // The page leaves as an app does, or shows its closing screen: never a
            // last frame that looks alive.
            oi_stop_frames();
            g.backend.audio().pauseAll(true);
            oi_leave();
        }
        g.stopped = true;
        return;
    }
    if (g.rest && ++g.framesWithRest > 8) restOfStart(true);
    if (g.stopped) return;
    // A held frame's pictures still being made between frames: the world waits
    // for them (input stays queued), rather than spend the time on frames that
    // would be held too. The time it waits is not lost: its next step has it
    // (as much of it as any one frame may have).
    if (oi_pictures_waiting()) return;
    const double now = emscripten_get_now();
    const float dt =
        g.lastFrame > 0 ? std::min(static_cast<float>((now - g.lastFrame) / 1000.0), 0.1f) : 1.0f / 60;
    g.lastFrame = now;
    // A scene loaded at the end of the last frame is drawn in this one: marked on
    // the page's timeline once drawn (tools/web_speed.mjs reads it).
    if (g.world.activeSceneName() != g.shownScene) {
        g.shownScene = g.world.activeSceneName();
        oi_scene_shown(g.shownScene.c_str());
    }
    g.backend.pumpEvents(g.world);
    g.access.pump(g.world);
    g.world.step(dt);
    g.access.publish(g.world);
    g.backend.present();
    oi_end_frame();
    if (!g.menuPrepared && g.world.activeSceneName() == scenes::kSplash &&
        g.world.time().unscaledTime >= kPrepareMenuAfter && g.world.hasScene("Main_Menu"))
        prepareMenu(g);
    if (g.rest && !g.restBegun) {
        g.restBegun = true;
        oi_next_task([] { restOfStart(false); });
    }
}

int runScript(Game& g, const app::Options& opt, const app::Script& script) {
    app::ScriptHost host;
    host.frame = [&] {
        g.backend.pumpEvents(g.world);
        g.access.pump(g.world);
        g.world.step(app::ScriptRunner::kFrameSeconds);
        g.access.publish(g.world);
        g.backend.present();
        return true;
    };
    host.screenshot = [&](const std::string& path) { return g.backend.saveScreenshot(path); };
    host.ads = &g.ads;
    host.network = &g.network;
    host.calendar = &g.calendar;
    app::ScriptRunner runner(g.world, host);
    const uint64_t frames0 = g.world.time().frameCount;
    const double t0 = emscripten_get_now();
    const app::ScriptResult r = runner.run(script);
    const uint64_t ran = g.world.time().frameCount - frames0;
    if (ran > 0)
        std::printf("script time: %.3f ms a frame over %llu frames\n", (emscripten_get_now() - t0) / ran,
                    static_cast<unsigned long long>(ran));
    if (r.exitCode != 0)
        say(r.message + "\n");
    else
        say(opt.script + ": passed, " + std::to_string(script.commands.size()) + " commands, " +
            std::to_string(g.world.time().frameCount) + " frames\n");
    say("script exit " + std::to_string(r.exitCode) + "\n");
    return r.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    app::Options opt;
    std::string error;
    if (app::parseOptions(args, opt, error) != app::ParseStatus::Ok) {
        say(error + "\nscript exit 2\n");
        return 2;
    }
    app::Script script;
    if (!opt.script.empty() && !app::loadScript(opt.script, script, error)) {
        say(error + "\nscript exit 2\n");
        return 2;
    }
    const bool atSplash = app::startsAtSplash(opt);
    if (const std::string e =
            atSplash ? std::string() : app::loadLevels(opt, std::string(kAssets) + "/levels.json");
        !e.empty()) {
        say(e + "\nscript exit 1\n");
        return 1;
    }
    mkdir(kData, 0755);

    game = std::make_unique<Game>(opt);
    Game& g = *game;
    g.backend.ignoreFocus = g.scripted;
    eng::Services s;
    s.renderer = &g.backend.renderer();
    s.audio = &g.backend.audio();
    s.capture = &g.backend.capture();
    s.ads = &g.ads;
    s.share = &g.share;
    s.url = &g.url;
    s.network = &g.network;
    s.app = &g.appInfo;
    s.calendar = &g.calendar;
    if (atSplash) {
        app::startAtSplash(g.world, opt, s, g.prefs);
        g.rest = std::make_unique<app::RestOfStart>(g.world, opt, std::string(kAssets) + "/levels.json");
    } else if (!app::startWorld(g.world, opt, s, g.prefs)) {
        return 1;
    }
    g.access.attach(g.world);
    if (g.scripted) return runScript(g, opt, script);
    oi_run_frames(frame);
    return 0;
}
