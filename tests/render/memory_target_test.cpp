// The frame in memory that the renderer's own loops draw into: colours and pictures
// land in the frame's channel order, and every call counts what it puts down.
#include "render/memory_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using platform::FrameView;
using platform::MemoryTarget;
using platform::Picture;
using platform::PixelBox;
using platform::Tint;

struct Frame {
    int w = 48, h = 40;
    std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(48) * 40 * 4);
    Frame() {
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 % 251);
    }
    FrameView view() { return {px.data(), w, h, w * 4}; }
    void swapRedBlue() {
        for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
    }
};

// Straight-alpha RGBA art with clear, soft and opaque parts, or opaque all over.
std::vector<uint8_t> art(int w, int h, bool opaque) {
    std::vector<uint8_t> a(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = a.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(40 + x * 11);
            p[1] = static_cast<uint8_t>(200 - y * 7);
            p[2] = static_cast<uint8_t>(x * y);
            p[3] = opaque ? 255 : static_cast<uint8_t>(x < 3 ? 0 : x < 8 ? x * 30 : 255);
        }
    return a;
}

// Every call, made into a frame of B, G, R, A bytes with pictures kept in that
// order, ends as the same call into an R, G, B, A frame with the bytes swapped;
// colours and tints are given the same way to both.
TEST(MemoryTargetTest, DrawsTheSameColoursIntoEitherChannelOrder) {
    const std::vector<uint8_t> soft = art(20, 16, false), solid = art(12, 10, true);
    struct Pictures {
        Picture soft, solid;
    };
    const Pictures rgba{Picture(soft.data(), 20, 16, 80), Picture(solid.data(), 12, 10, 48)};
    const Pictures bgra{Picture(soft.data(), 20, 16, 80, true), Picture(solid.data(), 12, 10, 48, true)};
    const PixelBox clip{1, 2, 46, 39}, hidden{20, 18, 26, 22};
    const uint8_t orange[4] = {250, 90, 10, 170};
    const struct {
        const char* name;
        std::function<void(MemoryTarget&, const Pictures&)> draw;
    } cases[] = {
        {"a fill",
         [&](MemoryTarget& m, const Pictures&) {
             m.fill(clip, {4, 5, 40, 30}, orange, &hidden);
         }},
        {"an opaque copy",
         [&](MemoryTarget& m, const Pictures&) {
             m.copyOpaque(clip, solid.data(), 12, 10, 15, 14, &hidden);
         }},
        {"a tinted picture",
         [&](MemoryTarget& m, const Pictures& p) {
             m.picture(clip, p.soft, 10, 12, {255, 120, 30, 200}, &hidden);
         }},
        {"a scaled picture",
         [&](MemoryTarget& m, const Pictures& p) {
             m.pictureScaled(clip, p.soft, 6.4f, 7.2f, 23.5f, 18.1f, {90, 255, 200, 255}, &hidden);
         }},
        {"a turned picture",
         [&](MemoryTarget& m, const Pictures& p) {
             m.pictureTurned(clip, p.solid, 14, 12, 15, 12, 28, {255, 40, 160, 230}, &hidden);
         }},
    };
    for (const auto& c : cases) {
        Frame want, got, untouched;
        got.swapRedBlue();
        MemoryTarget a, b;
        a.bind(want.view(), false);
        b.bind(got.view(), true);
        c.draw(a, rgba);
        c.draw(b, bgra);
        got.swapRedBlue();
        EXPECT_TRUE(got.px == want.px) << c.name;
        EXPECT_FALSE(untouched.px == want.px) << c.name << " drew nothing";
        EXPECT_EQ(a.pixels(), b.pixels()) << c.name;
    }
}

// What a call counts: its box within the clip and the frame, less the hidden box;
// a turned copy its own area, by the share of its box inside the clip.
TEST(MemoryTargetTest, CountsThePixelsEachCallPutsDown) {
    const std::vector<uint8_t> solid = art(10, 10, true);
    const Picture pic(solid.data(), 10, 10, 40);
    const uint8_t ink[4] = {10, 20, 30, 255}, clear[4] = {1, 2, 3, 0};
    const PixelBox all{0, 0, 48, 40};
    const PixelBox hidden{12, 12, 16, 14};
    const struct {
        const char* name;
        std::function<void(MemoryTarget&)> draw;
        double pixels;
    } cases[] = {
        {"a fill inside",
         [&](MemoryTarget& m) {
             m.fill(all, {2, 3, 12, 8}, ink, nullptr);
         },
         10 * 5},
        {"a fill cut by the clip",
         [&](MemoryTarget& m) {
             m.fill({0, 0, 7, 40}, {2, 3, 12, 8}, ink, nullptr);
         },
         5 * 5},
        {"a clear fill",
         [&](MemoryTarget& m) {
             m.fill(all, {2, 3, 12, 8}, clear, nullptr);
         },
         0},
        {"a fill with a hidden box",
         [&](MemoryTarget& m) {
             m.fill(all, {10, 10, 20, 20}, ink, &hidden);
         },
         100 - 4 * 2},
        {"a copy over the frame's edge",
         [&](MemoryTarget& m) {
             m.copyOpaque({-50, -50, 100, 100}, solid.data(), 10, 10, 44, -3, nullptr);
         },
         4 * 7},
        {"a picture", [&](MemoryTarget& m) { m.picture(all, pic, 5, 5, {}, nullptr); }, 100},
        {"a faded-out picture",
         [&](MemoryTarget& m) {
             m.picture(all, pic, 5, 5, {255, 255, 255, 0}, nullptr);
         },
         0},
        {"a scaled picture", [&](MemoryTarget& m) { m.pictureScaled(all, pic, 2, 2, 20, 10, {}, nullptr); },
         20 * 10},
        {"a quarter-turned picture",
         [&](MemoryTarget& m) { m.pictureTurned(all, pic, 5, 5, 20, 10, 90, {}, nullptr); }, 200},
        {"a turned picture half in the clip",
         [&](MemoryTarget& m) {
             m.pictureTurned({0, 0, 15, 40}, pic, 5, 5, 20, 10, 0.0001f, {}, nullptr);
         },
         100},
    };
    for (const auto& c : cases) {
        Frame f;
        MemoryTarget m;
        m.bind(f.view(), false);
        c.draw(m);
        EXPECT_NEAR(m.pixels(), c.pixels, 0.01) << c.name;
    }
}

}  // namespace
