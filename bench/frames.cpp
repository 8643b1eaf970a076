// Frames of the game's real scenes, drawn offscreen the way the game draws them:
// the whole frame (behaviours, layout, drawing) per iteration, after a warm-up that
// fills the caches. Each case reports milliseconds per frame and, per frame, heap
// allocations (all of them, and those by operator new), bytes allocated, and text
// and SVG rasterisations.
//
// Adding a scene is one line in kScenes. tools/bench.sh runs this beside the bare
// libraries' floor and prints the ratios.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/null_services.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/controller.h"
#include "level/levels_file.h"
#include "platform/desktop/desktop_services.h"
#include "platform/sdl/sdl_backend.h"
#include "progress/player_prefs.h"
#include "scenes/scenes.h"

// --- every heap allocation of the process is counted: the C heap (which SDL and
// the libraries under it use) and, of those, the ones made by operator new.

namespace {
std::atomic<uint64_t> g_heapAllocations{0};
// OI_BENCH_TRACE_ALLOCS=1: the stack of every allocation of one measured frame
// goes to standard error, to find what allocates.
std::atomic<bool> g_trace{false};
thread_local bool t_tracing = false;
void traceAllocation() {
    if (!g_trace.load(std::memory_order_relaxed) || t_tracing) return;
    t_tracing = true;
    void* frames[16];
    const int n = backtrace(frames, 16);
    backtrace_symbols_fd(frames, n, 2);
    static const char rule[] = "----\n";
    if (::write(2, rule, sizeof rule - 1) < 0) {
    }
    t_tracing = false;
}
std::atomic<uint64_t> g_heapBytes{0};
std::atomic<uint64_t> g_newAllocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    g_heapBytes.fetch_add(n, std::memory_order_relaxed);
    traceAllocation();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    g_heapBytes.fetch_add(n * size, std::memory_order_relaxed);
    traceAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    g_heapBytes.fetch_add(n, std::memory_order_relaxed);
    traceAllocation();
    return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
}

namespace {
void* counted(std::size_t n) {
    g_newAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t n, std::align_val_t a) {
    g_newAllocations.fetch_add(1, std::memory_order_relaxed);
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    g_heapBytes.fetch_add(n, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

fs::path assetDir() { return fs::read_symlink("/proc/self/exe").parent_path() / "assets"; }

// How a case runs the game: offscreen (the default) or in a real window, with null
// stand-ins for the devices or the desktop's own.
struct GameSetup {
    int w = 1080, h = 1920;
    bool onDemand = false;        // frames drawn only when read, as headless runs do
    std::string spriteCache;      // the folder of rasterised sprites kept between starts
    bool window;                  // a window on the display, presenting without waiting
    bool desktopDevices = false;  // the desktop's services and preferences file
};

// The game as the program runs it: the SDL back end for drawing, capture and sound,
// the desktop's network check and, unless asked for the desktop's own, null
// stand-ins for the rest.
struct Game {
    eng::NullServices devices;
    platform::DesktopNetwork network;
    std::string dataDir;
    std::unique_ptr<platform::DesktopAppInfo> appInfo;
    std::unique_ptr<platform::DesktopUrlOpener> url;
    std::unique_ptr<platform::DesktopShareSheet> share;
    std::unique_ptr<eng::Prefs> prefsStore;
    eng::Prefs& prefs;
    bool window;
    std::unique_ptr<platform::Backend> backend;
    platform::SdlRenderer* renderer = nullptr;
    eng::World world;

    explicit Game(const GameSetup& setup)
        : prefsStore(makePrefs(setup, dataDir)), prefs(*prefsStore), window(setup.window) {
        platform::BackendOptions o;
        o.headless = !setup.window;
        o.vsync = false;
        o.keepLastFrame = false;  // as a player's window
        o.drawOnlyWhenRead = setup.onDemand;
        o.spriteCacheDir = setup.spriteCache;
        o.width = setup.w;
        o.height = setup.h;
        o.assetDir = assetDir().string();
        backend = platform::Backend::create(o);
        // A display server busy closing the last case's window may turn a new one
        // away for a moment.
        for (int tries = 0; !backend && setup.window && tries < 10; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            backend = platform::Backend::create(o);
        }
        if (!backend) return;
        renderer = &static_cast<platform::SdlBackend&>(*backend).sdlRenderer();
        eng::Services s = devices.services();
        s.renderer = &backend->renderer();
        s.capture = &backend->capture();
        s.audio = &backend->audio();
        s.network = &network;
        if (setup.desktopDevices) {
            appInfo = std::make_unique<platform::DesktopAppInfo>("bench.operator-isle", "0", dataDir);
            url = std::make_unique<platform::DesktopUrlOpener>(false);
            share = std::make_unique<platform::DesktopShareSheet>(false, false);
            s.app = appInfo.get();
            s.url = url.get();
            s.share = share.get();
        }
        world.setServices(s);
        world.setPrefs(&prefs);
        world.setScreenSize(setup.w, setup.h);
        world.random().setSeed(1);
        progress::firstRunInit(prefs);
        scenes::registerAll(world);
    }
    static std::unique_ptr<eng::Prefs> makePrefs(const GameSetup& setup, std::string& dir) {
        if (!setup.desktopDevices) return std::make_unique<eng::Prefs>();
        dir = (fs::temp_directory_path() / ("oi-bench-data-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        return std::make_unique<eng::FilePrefs>(dir);
    }
    // A level's first-frame picture is encoded on a writer's thread with the back
    // end's capture: it must end before the back end goes.
    ~Game() {
        eng::joinFileWriters();
        if (!dataDir.empty()) {
            std::error_code ec;
            fs::remove_all(dataDir, ec);
        }
    }
    void frame() {
        if (window) backend->pumpEvents(world);
        world.step(1.0f / 60.0f);
        if (window) backend->present();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void open(const std::string& scene, int warmupFrames = 180) {
        prefs.setInt(progress::kTargetLevelNumber, 80);
        world.loadSceneNow(scene);
        frames(warmupFrames);
    }
    // Wins the open level at once: its victory window, stars and (on the last
    // level) the shower of particles.
    void win() {
        if (level::game_script* gs = level::controller(world)) gs->displayvictorymenu();
        frames(360);
    }
};

struct FrameScene {
    const char* name;
    std::function<void(Game&)> open;
    // Called before each measured frame with its number (1, 2, ...), if set.
    std::function<void(Game&, int)> each = {};
};

// The map opened on level 37, as the menu's play button opens it.
void openMap(Game& g) {
    g.prefs.setInt(progress::kTargetLevelNumber, 37);
    g.world.loadSceneNow("Map");
    g.frames(180);
}

// A finger on the map dragging it up and down by half a screen, 2.5 units each
// way in 48 frames, never lifted: the content moves every frame to odd fractions
// of a pixel.
void dragMap(Game& g, int frame) {
    if (frame == 1) g.world.pointerDown({0, 0});
    const int phase = (frame - 1) % 96;
    const float t = static_cast<float>(phase < 48 ? phase : 96 - phase) / 48.0f;
    g.world.pointerMove({0.3f, -2.5f + 5.0f * t});
}

// One line per scene.
const FrameScene kScenes[] = {
    {"Main_Menu", [](Game& g) { g.open("Main_Menu"); }},
    {"Map_37", openMap},
    {"Map_37_dragged", openMap, dragMap},
    {"level_2", [](Game& g) { g.open("2"); }},
    {"level_25", [](Game& g) { g.open("25"); }},
    {"level_80", [](Game& g) { g.open("80"); }},
    {"level_80_victory",
     [](Game& g) {
         g.open("80", 60);
         g.win();
     }},
};

struct Size {
    const char* name;
    int w, h;
};
const Size kSizes[] = {{"1080x1920", 1080, 1920}, {"540x960", 540, 960}};

void frameBenchmark(benchmark::State& state, const FrameScene& scene, Size size) {
    Game g(GameSetup{size.w, size.h});
    if (!g.backend) {
        state.SkipWithError("no offscreen back end");
        return;
    }
    scene.open(g);
    const std::string sceneName = g.world.activeSceneName();
    const uint64_t heap = g_heapAllocations.load(), bytes = g_heapBytes.load(),
                   news = g_newAllocations.load();
    const uint64_t texts = g.renderer->textRasterisations, svgs = g.renderer->spriteRasterisations;
    if (std::getenv("OI_BENCH_TRACE_ALLOCS")) {
        void* warm[4];
        backtrace(warm, 4);  // loads what backtrace needs before tracing
        g_trace = true;
        g.frame();
        g_trace = false;
    }
    int n = 0;
    for (auto _ : state) {
        if (scene.each) scene.each(g, ++n);
        g.frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(g_heapAllocations.load() - heap) / frames;
    state.counters["new_per_frame"] = static_cast<double>(g_newAllocations.load() - news) / frames;
    state.counters["alloc_MB_per_frame"] =
        static_cast<double>(g_heapBytes.load() - bytes) / frames / (1024.0 * 1024.0);
    state.counters["texts_per_frame"] = static_cast<double>(g.renderer->textRasterisations - texts) / frames;
    state.counters["svgs_per_frame"] = static_cast<double>(g.renderer->spriteRasterisations - svgs) / frames;
    if (g.world.activeSceneName() != sceneName) state.SkipWithError("the scene changed while measured");
}

// The pixel counter (bench/sdl_counter.c), when the benchmark runs with it
// preloaded: frames presented and the sum of their pixels in screens.
using CounterTotals = void (*)(long*, double*, double*);
CounterTotals counterTotals() {
    return reinterpret_cast<CounterTotals>(dlsym(RTLD_DEFAULT, "oi_counter_totals"));
}

// Frames in a real window on the display, drawn as a player's window draws them
// (into the window's own surface, or SDL's default renderer where it has none),
// presented without waiting for the display.
void windowBenchmark(benchmark::State& state, const FrameScene& scene, Size size) {
    GameSetup setup{size.w, size.h};
    setup.window = true;
    Game g(setup);
    if (!g.backend) {
        state.SkipWithError("no window");
        return;
    }
    // Every frame drawn, as if something in it moved: what a frame costs, not
    // what leaving a still one undrawn saves.
    g.renderer->skipRepeats = false;
    scene.open(g);
    const std::string sceneName = g.world.activeSceneName();
    const CounterTotals totals = counterTotals();
    long frames0 = 0;
    double screens0 = 0, calls0 = 0;
    if (totals) totals(&frames0, &screens0, &calls0);
    // What the renderer puts into the window's surface itself passes no SDL call.
    const double direct0 = g.renderer->directPixels();
    int n = 0;
    for (auto _ : state) {
        if (scene.each) scene.each(g, ++n);
        g.frame();
    }
    if (totals) {
        long frames1 = 0;
        double screens1 = 0, calls1 = 0;
        totals(&frames1, &screens1, &calls1);
        const double f = static_cast<double>(std::max(1L, frames1 - frames0));
        int ow = 0, oh = 0;
        g.renderer->outputSize(ow, oh);
        const double direct =
            ow > 0 && oh > 0 ? (g.renderer->directPixels() - direct0) / (static_cast<double>(ow) * oh) : 0;
        state.counters["screens_per_frame"] = (screens1 - screens0 + direct) / f;
        state.counters["draws_per_frame"] = (calls1 - calls0) / f;
    }
    if (g.world.activeSceneName() != sceneName) state.SkipWithError("the scene changed while measured");
}

// Offscreen frames as a capture reads them, each after other work has gone through
// the caches: 64 MB of other memory is written between frames (untimed). The desktop's
// own services and preferences file stand behind the world.
void coldFrameBenchmark(benchmark::State& state, const FrameScene& scene, Size size) {
    GameSetup setup{size.w, size.h, true};
    setup.desktopDevices = true;
    Game g(setup);
    if (!g.backend) {
        state.SkipWithError("no offscreen back end");
        return;
    }
    scene.open(g);
    const std::string sceneName = g.world.activeSceneName();
    auto& sdl = static_cast<platform::SdlBackend&>(*g.backend);
    std::vector<uint8_t> other(size_t{64} << 20), rgba;
    int n = 0, w = 0, h = 0;
    uint8_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(other.data(), ++round, other.size());
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        if (scene.each) scene.each(g, ++n);
        g.frame();
        if (!sdl.lastFrame(rgba, w, h)) {
            state.SkipWithError("the frame could not be read");
            break;
        }
    }
    if (g.world.activeSceneName() != sceneName) state.SkipWithError("the scene changed while measured");
}

// Headless simulation: the same frames with nothing reading them, so none is drawn.
void simulationBenchmark(benchmark::State& state, const FrameScene& scene, Size size) {
    Game g(GameSetup{size.w, size.h, true});
    if (!g.backend) {
        state.SkipWithError("no offscreen back end");
        return;
    }
    scene.open(g);
    const uint64_t drawn = g.renderer->framesDrawn;
    int n = 0;
    for (auto _ : state) {
        if (scene.each) scene.each(g, ++n);
        g.frame();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (g.renderer->framesDrawn != drawn) state.SkipWithError("a frame nobody read was drawn");
}

// The first drawn frame of a level from nothing: back end, world, scene build and
// one frame, read as a capture reads it. Cold: an empty sprite cache on disk (every
// sprite rasterised); warm: the cache a first start left. What the game does after
// its first frame, off the frame loop, is not timed: encoding the level's picture
// for sharing (begun in the frame, on a writer's thread) and writing the sprite
// files (begun as the game closes); their writers are joined untimed.
void firstFrameBenchmark(benchmark::State& state, const char* scene, Size size, bool warm) {
    const fs::path cache = fs::temp_directory_path() / ("oi-bench-sprites-" + std::to_string(::getpid()));
    fs::remove_all(cache);
    std::unique_ptr<Game> g;
    const auto start = [&] {
        g = std::make_unique<Game>(GameSetup{size.w, size.h, true, cache.string()});
        if (!g->backend) return false;
        g->world.loadSceneNow(scene);
        g->frame();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        return static_cast<platform::SdlBackend&>(*g->backend).lastFrame(rgba, w, h) &&
               g->renderer->framesDrawn == 1;
    };
    if (warm && !start()) state.SkipWithError("no offscreen back end");
    g.reset();
    eng::joinFileWriters();  // the sprite files, written as the renderer closes
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            fs::remove_all(cache);
            state.ResumeTiming();
        }
        if (!start()) {
            state.SkipWithError("no offscreen back end, or the first frame was not drawn once");
            break;
        }
        state.PauseTiming();
        g.reset();
        eng::joinFileWriters();
        state.ResumeTiming();
    }
    fs::remove_all(cache);
}

}  // namespace

int main(int argc, char** argv) {
    eng::setLogEcho(std::getenv("OI_BENCH_LOG") != nullptr);
    try {
        scenes::setLevels(level::loadLevels((assetDir() / "levels.json").string()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const Size& size : kSizes)
        for (const FrameScene& scene : kScenes)
            benchmark::RegisterBenchmark(
                ("frame/" + std::string(scene.name) + "/" + size.name).c_str(),
                [&scene, size](benchmark::State& s) { frameBenchmark(s, scene, size); })
                ->Unit(benchmark::kMillisecond);
    // Window cases only where there is a display to open them on.
    for (const Size& size : kSizes)
        for (const FrameScene& scene : std::getenv("DISPLAY") ? kScenes : std::span<const FrameScene>{})
            benchmark::RegisterBenchmark(
                ("window/" + std::string(scene.name) + "/" + size.name).c_str(),
                [&scene, size](benchmark::State& s) { windowBenchmark(s, scene, size); })
                ->Unit(benchmark::kMillisecond);
    for (const FrameScene& scene : kScenes)
        benchmark::RegisterBenchmark(
            ("cold/" + std::string(scene.name) + "/" + kSizes[0].name).c_str(),
            [&scene](benchmark::State& s) { coldFrameBenchmark(s, scene, kSizes[0]); })
            ->Unit(benchmark::kMillisecond);
    for (const FrameScene& scene : kScenes)
        benchmark::RegisterBenchmark(
            ("sim/" + std::string(scene.name) + "/" + kSizes[0].name).c_str(),
            [&scene](benchmark::State& s) { simulationBenchmark(s, scene, kSizes[0]); })
            ->Unit(benchmark::kMicrosecond);
    for (const bool warm : {false, true})
        benchmark::RegisterBenchmark(
            warm ? "first_frame/level_25/1080x1920/warm" : "first_frame/level_25/1080x1920/cold",
            [warm](benchmark::State& s) { firstFrameBenchmark(s, "25", kSizes[0], warm); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
