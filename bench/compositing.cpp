// The offscreen frame's compositing loops (render/frame_pixels.h) beside pixman
// doing the same work: 50 copies of a 160 x 160 picture with soft edges put over a
// 1080 x 1920 frame, at its own size, a little smaller (nearest pixel, as the hand
// loop samples; and filtered) and turned by 30 degrees (filtered). Built only where
// pixman's headers are installed (libpixman-1-dev); docs/architecture.md keeps the
// figures.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/frame_pixels.h"

namespace {

constexpr int kW = 1080, kH = 1920, kSide = 160, kCopies = 50;

// A disc with a soft rim and a stripe of half-clear pixels: straight alpha, bytes
// R, G, B, A.
std::vector<uint8_t> sprite() {
    std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f);
            float a = std::clamp((kSide / 2.0f - d) / 3.0f, 0.0f, 1.0f);
            if (y / 20 == 3) a *= 0.5f;
            uint8_t* p = &px[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<uint8_t>(40 + x);
            p[1] = static_cast<uint8_t>(200 - y);
            p[2] = 90;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return px;
}

struct Scene {
    std::vector<uint8_t> frame = std::vector<uint8_t>(static_cast<size_t>(kW) * kH * 4, 0x80);
    std::vector<uint8_t> straight = sprite();
    std::vector<uint32_t> premultiplied;
    platform::Picture picture{straight.data(), kSide, kSide, kSide * 4};
    pixman_image_t* dst = nullptr;
    pixman_image_t* src = nullptr;

    Scene() {
        premultiplied.resize(static_cast<size_t>(kSide) * kSide);
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            const uint8_t* p = &straight[i * 4];
            const auto pm = [&](int c) { return static_cast<uint32_t>((p[c] * p[3] + 127) / 255); };
            // a8b8g8r8: the bytes R, G, B, A in memory, as the frame keeps them.
            premultiplied[i] = pm(0) | pm(1) << 8 | pm(2) << 16 | static_cast<uint32_t>(p[3]) << 24;
        }
        dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, kW, kH, reinterpret_cast<uint32_t*>(frame.data()),
                                       kW * 4);
        src = pixman_image_create_bits(PIXMAN_a8b8g8r8, kSide, kSide, premultiplied.data(), kSide * 4);
    }
    ~Scene() {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
    platform::FrameView view() { return {frame.data(), kW, kH, kW * 4}; }
};

int copyX(int i) { return 20 + (i % 6) * 170; }
int copyY(int i) { return 20 + (i / 6) * 200; }

void BM_OverOwnSize_HandLoop(benchmark::State& state) {
    Scene s;
    const platform::PixelBox clip{0, 0, kW, kH};
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            platform::drawPicture(s.view(), clip, s.picture, copyX(i), copyY(i), platform::Tint{});
    benchmark::DoNotOptimize(s.frame.data());
}
BENCHMARK(BM_OverOwnSize_HandLoop)->Unit(benchmark::kMillisecond);

void BM_OverOwnSize_Pixman(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s.src, nullptr, s.dst, 0, 0, 0, 0, copyX(i), copyY(i),
                                     kSide, kSide);
    benchmark::DoNotOptimize(s.frame.data());
}
BENCHMARK(BM_OverOwnSize_Pixman)->Unit(benchmark::kMillisecond);

constexpr float kSmaller = 0.9f;

void BM_OverSmaller_HandLoop(benchmark::State& state) {
    Scene s;
    const platform::PixelBox clip{0, 0, kW, kH};
    const float side = kSide * kSmaller;
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            platform::drawPictureScaled(s.view(), clip, s.picture, static_cast<float>(copyX(i)),
                                        static_cast<float>(copyY(i)), side, side, platform::Tint{});
    benchmark::DoNotOptimize(s.frame.data());
}
BENCHMARK(BM_OverSmaller_HandLoop)->Unit(benchmark::kMillisecond);

// pixman maps frame pixels back into the picture through the inverse transform.
void scaledCopies(benchmark::State& state, pixman_filter_t filter) {
    Scene s;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / kSmaller),
                                pixman_double_to_fixed(1.0 / kSmaller));
    pixman_image_set_transform(s.src, &t);
    pixman_image_set_filter(s.src, filter, nullptr, 0);
    const int side = static_cast<int>(std::lround(kSide * kSmaller));
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s.src, nullptr, s.dst, 0, 0, 0, 0, copyX(i), copyY(i),
                                     side, side);
    benchmark::DoNotOptimize(s.frame.data());
}

void BM_OverSmaller_PixmanNearest(benchmark::State& state) { scaledCopies(state, PIXMAN_FILTER_NEAREST); }
BENCHMARK(BM_OverSmaller_PixmanNearest)->Unit(benchmark::kMillisecond);

void BM_OverSmaller_PixmanBilinear(benchmark::State& state) { scaledCopies(state, PIXMAN_FILTER_BILINEAR); }
BENCHMARK(BM_OverSmaller_PixmanBilinear)->Unit(benchmark::kMillisecond);

constexpr float kTurn = 30.0f;

void BM_OverTurned_HandLoop(benchmark::State& state) {
    Scene s;
    const platform::PixelBox clip{0, 0, kW, kH};
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            platform::drawPictureTransformed(s.view(), clip, s.picture, static_cast<float>(copyX(i)),
                                             static_cast<float>(copyY(i)), kSide, kSide, kTurn,
                                             platform::Tint{});
    benchmark::DoNotOptimize(s.frame.data());
}
BENCHMARK(BM_OverTurned_HandLoop)->Unit(benchmark::kMillisecond);

void BM_OverTurned_PixmanBilinear(benchmark::State& state) {
    Scene s;
    // The turned picture's bounding box, and the frame-to-picture mapping about
    // its centre.
    const double a = kTurn * M_PI / 180.0, c = std::cos(a), sn = std::sin(a);
    const int box = static_cast<int>(std::ceil(kSide * (std::fabs(c) + std::fabs(sn))));
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -box / 2.0, -box / 2.0);
    pixman_f_transform_rotate(&f, nullptr, c, sn);
    pixman_f_transform_translate(&f, nullptr, kSide / 2.0, kSide / 2.0);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(s.src, &t);
    pixman_image_set_filter(s.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const int shift = (box - kSide) / 2;
    for (auto _ : state)
        for (int i = 0; i < kCopies; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s.src, nullptr, s.dst, 0, 0, 0, 0, copyX(i) - shift,
                                     copyY(i) - shift, box, box);
    benchmark::DoNotOptimize(s.frame.data());
}
BENCHMARK(BM_OverTurned_PixmanBilinear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
