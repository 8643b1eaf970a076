// Shared set-up of the platform tests: an asset folder with the tests' own art and
// sounds (and the game's fonts), a headless back end and pixel reading.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/world.h"
#include "platform/sdl/sdl_backend.h"

namespace fs = std::filesystem;

namespace platform_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgbOf(eng::Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f), 255};
}

inline ::testing::AssertionResult near(Rgba got, Rgba want, int tol = 6) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") wanted ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

// A 16-bit mono WAV of the given length.
inline void writeWav(const fs::path& path, float seconds, int rate = 8000) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t data = frames * 2;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(data);
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 40) < 20 ? 3000 : -3000));
}

// Replaces dst whole: ctest runs test processes in parallel, and a reader must never
// see a half-copied file.
inline void publish(const fs::path& dst, const std::function<void(const fs::path&)>& write) {
    const fs::path tmp = dst.string() + ".tmp" + std::to_string(::getpid());
    write(tmp);
    fs::rename(tmp, dst);
}

// The tests' asset folder: data/*.svg as art, the game's fonts, two sounds.
inline std::string assetDir() {
    static const std::string dir = [] {
        const fs::path root = fs::path(OI_BUILD_DIR) / "test-platform-assets";
        fs::create_directories(root / "art");
        fs::create_directories(root / "fonts");
        fs::create_directories(root / "sounds");
        const auto copyFrom = [](const fs::path& src) {
            return
                [src](const fs::path& to) { fs::copy_file(src, to, fs::copy_options::overwrite_existing); };
        };
        for (auto& e : fs::directory_iterator(fs::path(OI_SOURCE_DIR) / "tests/platform/sdl/data"))
            publish(root / "art" / e.path().filename(), copyFrom(e.path()));
        for (const char* font : {"body.ttf", "title.ttf"})
            publish(root / "fonts" / font, copyFrom(fs::path(OI_BUILD_DIR) / "assets/fonts" / font));
        publish(root / "sounds/knock.wav", [](const fs::path& to) { writeWav(to, 0.5f); });
        publish(root / "sounds/tune.wav", [](const fs::path& to) { writeWav(to, 2.0f); });
        return root.string();
    }();
    return dir;
}

inline std::unique_ptr<platform::SdlBackend> offscreen(int w, int h, bool drawOnlyWhenRead = false,
                                                       const std::string& spriteCacheDir = "") {
    platform::BackendOptions o;
    o.headless = true;
    o.drawOnlyWhenRead = drawOnlyWhenRead;
    o.spriteCacheDir = spriteCacheDir;
    o.width = w;
    o.height = h;
    o.assetDir = assetDir();
    auto b = platform::Backend::create(o);
    return std::unique_ptr<platform::SdlBackend>(static_cast<platform::SdlBackend*>(b.release()));
}

// The last frame of a back end, read pixel by pixel (x right, y down).
struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    explicit Frame(platform::SdlBackend& b) { EXPECT_TRUE(b.lastFrame(rgba, w, h)); }
    Rgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {-1000, -1000, -1000, -1000};
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    Rgba at(eng::Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

inline eng::Camera* addCamera(eng::World& w, eng::Vec2 at = {0, 0}, unsigned background = 0x204060) {
    eng::GameObject* o = w.create("Main Camera");
    o->localPosition = {at.x, at.y, -10};
    auto* cam = o->add<eng::Camera>();
    cam->background = eng::Color::hex(background);
    return cam;
}

inline eng::SpriteRenderer* addSprite(eng::World& w, const std::string& name, const std::string& sprite,
                                      eng::Vec2 at, eng::Vec2 size, float rotation = 0) {
    eng::GameObject* o = w.create(name);
    o->localPosition = {at.x, at.y, 0};
    o->localRotation = rotation;
    auto* s = o->add<eng::SpriteRenderer>();
    s->sprite = sprite;
    s->size = size;
    return s;
}

inline eng::GameObject* addCanvas(eng::World& w) {
    eng::GameObject* o = w.create("Canvas");
    o->add<eng::RectTransform>();
    o->add<eng::Canvas>();
    return o;
}

// An interface object in the canvas centred at anchored position `at` (reference units).
inline eng::GameObject* addPanel(eng::World& w, eng::GameObject* parent, const std::string& name,
                                 eng::Vec2 at, eng::Vec2 size) {
    eng::GameObject* o = w.create(name, parent);
    auto* rt = o->add<eng::RectTransform>();
    rt->sizeDelta = size;
    rt->setAnchoredPosition(at);
    return o;
}

}  // namespace platform_test
