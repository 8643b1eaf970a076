// Offscreen drawing at a phone's resolution (1080 x 1920): 100 sprites and 50
// labels. Reports frames per second, and the text rasterisations per frame, which
// must be zero once no label changes (the run fails otherwise).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/components.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/sdl/sdl_backend.h"

namespace {

namespace fs = std::filesystem;

// A folder beside the benchmark with the build's fonts and a square of our own.
std::string benchAssets() {
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path root = exeDir / "bench-render-assets";
    fs::create_directories(root / "art");
    fs::create_directories(root / "fonts");
    for (const char* font : {"body.ttf", "title.ttf"})
        fs::copy_file(exeDir / "assets/fonts" / font, root / "fonts" / font,
                      fs::copy_options::overwrite_existing);
    std::FILE* f = std::fopen((root / "art/bench_tile.svg").string().c_str(), "w");
    if (f) {
        std::fputs(
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
            "<rect x='5' y='5' width='90' height='90' rx='16' fill='#F3D9A4' stroke='#3B2412' "
            "stroke-width='6'/>"
            "<circle cx='50' cy='50' r='24' fill='#FFC93C' stroke='#B87400' stroke-width='6'/></svg>",
            f);
        std::fclose(f);
    }
    return root.string();
}

struct Scene {
    std::unique_ptr<platform::Backend> backend;
    platform::SdlRenderer* renderer = nullptr;
    eng::World world;
    std::vector<eng::Text*> labels;
    std::vector<eng::GameObject*> sprites;

    Scene() {
        eng::setLogEcho(false);
        platform::BackendOptions o;
        o.headless = true;
        o.width = 1080;
        o.height = 1920;
        o.assetDir = benchAssets();
        backend = platform::Backend::create(o);
        if (!backend) return;
        renderer = &static_cast<platform::SdlBackend&>(*backend).sdlRenderer();
        eng::GameObject* cam = world.create("Main Camera");
        cam->localPosition = {0, 0, -10};
        cam->add<eng::Camera>();
        for (int i = 0; i < 100; ++i) {
            eng::GameObject* o = world.create("tile" + std::to_string(i));
            o->localPosition = {-2.4f + (i % 10) * 0.53f, -4.5f + (i / 10) * 0.95f, 0};
            auto* s = o->add<eng::SpriteRenderer>();
            s->sprite = "bench_tile";
            s->size = {0.5f, 0.5f};
            sprites.push_back(o);
        }
        eng::GameObject* canvas = world.create("Canvas");
        canvas->add<eng::RectTransform>();
        canvas->add<eng::Canvas>();
        for (int i = 0; i < 50; ++i) {
            eng::GameObject* o = world.create("label" + std::to_string(i), canvas);
            auto* rt = o->add<eng::RectTransform>();
            rt->sizeDelta = {480, 70};
            rt->setAnchoredPosition({(i % 2) ? 260.0f : -260.0f, 875.0f - (i / 2) * 72.0f});
            auto* t = o->add<eng::Text>();
            t->text = "Level " + std::to_string(i + 1);
            t->fontSize = 56;
            labels.push_back(t);
        }
    }
};

// Renders a frame per iteration after change(scene, frame number) ran. Each frame
// must rasterise exactly labelsChanging labels once the caches are filled.
template <class Change>
void renderFrames(benchmark::State& state, Change change, int labelsChanging) {
    Scene s;
    if (!s.backend) {
        state.SkipWithError("no offscreen back end");
        return;
    }
    s.backend->pumpEvents(s.world);
    s.backend->renderer().render(s.world.frameList());  // fills the caches
    const uint64_t before = s.renderer->textRasterisations;
    if (before < s.labels.size()) {
        state.SkipWithError("the labels were not drawn (fonts missing?)");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        change(s, ++frame);
        s.backend->pumpEvents(s.world);
        s.backend->renderer().render(s.world.frameList());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["text_rasterisations_per_frame"] =
        static_cast<double>(s.renderer->textRasterisations - before) / frames;
    if (s.renderer->textRasterisations - before != static_cast<uint64_t>(labelsChanging) * state.iterations())
        state.SkipWithError("unchanged labels were rasterised again, or a changed one was not");
}

void BM_RenderStaticScene(benchmark::State& state) {
    renderFrames(
        state, [](Scene&, int) {}, 0);
}
BENCHMARK(BM_RenderStaticScene)->Unit(benchmark::kMillisecond);

// Every sprite turns every frame (the software renderer's slowest copy), the labels
// stay: still no text rasterised.
void BM_RenderMovingSprites(benchmark::State& state) {
    renderFrames(
        state,
        [](Scene& s, int frame) {
            for (size_t i = 0; i < s.sprites.size(); ++i)
                s.sprites[i]->localRotation =
                    static_cast<float>((static_cast<int>(i) * 37 + frame * 3) % 360);
        },
        0);
}
BENCHMARK(BM_RenderMovingSprites)->Unit(benchmark::kMillisecond);

// One label changes per frame: exactly one rasterisation per frame.
void BM_RenderOneChangingLabel(benchmark::State& state) {
    renderFrames(
        state, [](Scene& s, int frame) { s.labels[0]->text = "Coins " + std::to_string(frame); }, 1);
}
BENCHMARK(BM_RenderOneChangingLabel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
