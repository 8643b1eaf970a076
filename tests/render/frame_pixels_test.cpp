// Drawing straight into a frame in memory: pictures' runs, plain, faded and tinted
// copies, fills, and turned or scaled copies, each against a plain per-pixel
// reference of the same blend.
#include "render/frame_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::FrameView;
using platform::Picture;
using platform::PixelBox;
using platform::Tint;

// A frame of w by h pixels, each a different, opaque or half-covered colour.
struct Frame {
    int w, h;
    std::vector<uint8_t> px;
    Frame(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4) {
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 37 + i / 4 * 11) % 256);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = (i / 4) % 3 ? 255 : 128;
    }
    FrameView view() { return {px.data(), w, h, w * 4}; }
    const uint8_t* at(int x, int y) const { return px.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

// Straight-alpha RGBA art of w by h: clear and opaque stretches of many lengths,
// soft edges, a lone clear pixel inside the opaque part.
std::vector<uint8_t> art(int w, int h) {
    std::vector<uint8_t> a(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = a.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x * 9 + y);
            p[1] = static_cast<uint8_t>(200 - y * 5);
            p[2] = static_cast<uint8_t>(x * y);
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            p[3] = edge < 2 ? 0 : edge < 5 ? static_cast<uint8_t>(edge * 50) : 255;
            if (x == w / 2 && y == h / 2) p[3] = 0;
            if (y == 3 && x > w / 3) p[3] = 0;  // a long clear stretch
        }
    return a;
}

// out = src * srcA + frame * (1 - srcA), with src tinted, in real numbers.
void referenceOver(uint8_t* d, const uint8_t* s, Tint t) {
    const double a = s[3] / 255.0 * t.a / 255.0;
    const double m[3] = {t.r / 255.0, t.g / 255.0, t.b / 255.0};
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::lround(s[c] * m[c] * a + d[c] * (1 - a)));
    d[3] = static_cast<uint8_t>(std::lround(255 * a + d[3] * (1 - a)));
}

// The largest difference of any byte, and where.
std::string largestDifference(const Frame& a, const Frame& b, int& most) {
    most = 0;
    std::string where = "none";
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
                if (d > most) {
                    most = d;
                    where =
                        "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " + std::to_string(c);
                }
            }
    return where;
}

TEST(PictureTest, RunsCoverEveryRowAndAgreeWithItsPixels) {
    for (const int w : {1, 3, 40, 61}) {
        const int h = 17;
        const std::vector<uint8_t> a = art(w, h);
        const Picture pic(a.data(), w, h, w * 4);
        ASSERT_EQ(pic.width(), w);
        for (int y = 0; y < h; ++y) {
            int x = 0;
            for (int i = 0; i < pic.runCount(y); ++i) {
                const Picture::Run r = pic.run(y, i);
                ASSERT_GT(r.length, 0);
                for (int k = x; k < x + r.length; ++k) {
                    const uint8_t alpha = a[(static_cast<size_t>(y) * w + k) * 4 + 3];
                    // A clear or opaque run holds only such pixels; a partial one may
                    // hold any (short stretches are blended with their neighbours).
                    if (r.kind == Picture::Clear) {
                        EXPECT_EQ(alpha, 0) << w << ": " << k << "," << y;
                    } else if (r.kind == Picture::Opaque) {
                        EXPECT_EQ(alpha, 255) << w << ": " << k << "," << y;
                    }
                }
                x += r.length;
            }
            EXPECT_EQ(x, w) << "row " << y << " of a picture " << w << " wide";
        }
        // Premultiplied, clear beyond the edges.
        const uint8_t* p = a.data() + (static_cast<size_t>(8 % h) * w + w / 2) * 4;
        const uint32_t got = pic.at(w / 2, 8 % h);
        EXPECT_EQ(got >> 24, p[3]);
        EXPECT_NEAR(static_cast<double>(got & 255), p[0] * p[3] / 255.0, 0.5);
        EXPECT_EQ(pic.at(-1, 0), 0u);
        EXPECT_EQ(pic.at(w, h - 1), 0u);
        EXPECT_EQ(pic.at(0, h), 0u);
        EXPECT_FALSE(pic.opaque());
    }
    std::vector<uint8_t> solid(12 * 5 * 4, 255);
    const Picture opaque(solid.data(), 12, 5, 12 * 4);
    EXPECT_TRUE(opaque.opaque());
    EXPECT_EQ(opaque.runCount(2), 1);
    EXPECT_EQ(opaque.run(2, 0).kind, Picture::Opaque);
}

TEST(DrawPictureTest, MatchesThePerPixelBlendForEveryTintAndPlace) {
    const int pw = 40, ph = 30;
    const std::vector<uint8_t> a = art(pw, ph);
    const Picture pic(a.data(), pw, ph, pw * 4);
    struct Case {
        const char* name;
        int x, y;
        Tint tint;
        PixelBox clip;
    };
    const Case cases[] = {
        {"plain", 10, 12, {}, {0, 0, 64, 64}},
        {"faded", 10, 12, {255, 255, 255, 128}, {0, 0, 64, 64}},
        {"tinted and faded", 3, 5, {200, 90, 255, 200}, {0, 0, 64, 64}},
        {"tinted", 3, 5, {255, 0, 128, 255}, {0, 0, 64, 64}},
        {"over the top-left corner", -13, -7, {}, {0, 0, 64, 64}},
        {"over the bottom-right corner", 50, 45, {255, 255, 255, 77}, {0, 0, 64, 64}},
        {"clipped", 10, 12, {}, {17, 15, 33, 31}},
        {"clip beyond the frame", 30, 30, {}, {-20, -20, 200, 200}},
        {"wholly outside", 70, 10, {}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        Frame got(64, 64), want(64, 64);
        platform::drawPicture(got.view(), c.clip, pic, c.x, c.y, c.tint);
        for (int y = std::max({0, c.y, c.clip.y0}); y < std::min({64, c.y + ph, c.clip.y1}); ++y)
            for (int x = std::max({0, c.x, c.clip.x0}); x < std::min({64, c.x + pw, c.clip.x1}); ++x)
                referenceOver(const_cast<uint8_t*>(want.at(x, y)),
                              a.data() + (static_cast<size_t>(y - c.y) * pw + (x - c.x)) * 4, c.tint);
        int most = 0;
        const std::string where = largestDifference(got, want, most);
        // Premultiplying rounds once more than the reference does.
        EXPECT_LE(most, 2) << c.name << " at " << where;
    }
}

TEST(BlendFillTest, BlendsTheBoxWithinTheClipAndNothingElse) {
    struct Case {
        const char* name;
        PixelBox box, clip;
        uint8_t rgba[4];
    };
    const Case cases[] = {
        {"the dark overlay", {0, 0, 64, 64}, {0, 0, 64, 64}, {0, 0, 0, 140}},
        {"a coloured box", {5, 9, 50, 22}, {0, 0, 64, 64}, {250, 30, 99, 201}},
        {"clipped", {0, 0, 64, 64}, {10, 20, 41, 23}, {10, 200, 60, 77}},
        {"beyond the frame", {-30, -30, 99, 99}, {-5, -5, 80, 80}, {255, 255, 255, 255}},
        {"clear", {0, 0, 64, 64}, {0, 0, 64, 64}, {255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Frame got(64, 64), want(64, 64);
        platform::blendFill(got.view(), c.clip, c.box, c.rgba);
        for (int y = std::max({0, c.box.y0, c.clip.y0}); y < std::min({64, c.box.y1, c.clip.y1}); ++y)
            for (int x = std::max({0, c.box.x0, c.clip.x0}); x < std::min({64, c.box.x1, c.clip.x1}); ++x)
                referenceOver(const_cast<uint8_t*>(want.at(x, y)), c.rgba, Tint{});
        int most = 0;
        const std::string where = largestDifference(got, want, most);
        EXPECT_LE(most, 1) << c.name << " at " << where;
    }
}

// Pixel centres that land on picture pixel centres sample them exactly: an unturned
// copy at its own size, and quarter turns, match the plain copy of the picture
// turned by hand.
TEST(DrawPictureTransformedTest, QuarterTurnsAndOwnSizeMatchTheExactCopy) {
    const int n = 24;
    const std::vector<uint8_t> a = art(n, n);
    const Picture pic(a.data(), n, n, n * 4);
    const PixelBox all{0, 0, 64, 64};
    struct Case {
        float rotation;
        int turns;  // quarter turns counter-clockwise on screen
        Tint tint;
    };
    const Case cases[] = {{0, 0, {}},
                          {90, 1, {}},
                          {180, 2, {}},
                          {270, 3, {255, 255, 255, 128}},
                          {-90, 3, {}},
                          {360, 0, {}},
                          {450, 1, {90, 200, 255, 255}}};
    for (const Case& c : cases) {
        // The picture turned by hand, drawn as a plain copy.
        std::vector<uint8_t> turned(a.size());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int sx = x, sy = y;
                for (int q = 0; q < c.turns; ++q) {
                    // One quarter counter-clockwise: what shows at (x, y) came from
                    // (n - 1 - y, x) of the picture before the turn.
                    const int tx = n - 1 - sy, ty = sx;
                    sx = tx;
                    sy = ty;
                }
                std::copy_n(a.data() + (static_cast<size_t>(sy) * n + sx) * 4, 4,
                            turned.data() + (static_cast<size_t>(y) * n + x) * 4);
            }
        const Picture byHand(turned.data(), n, n, n * 4);
        Frame got(64, 64), want(64, 64);
        platform::drawPictureTransformed(got.view(), all, pic, 20, 13, n, n, c.rotation, c.tint);
        platform::drawPicture(want.view(), all, byHand, 20, 13, c.tint);
        int most = 0;
        const std::string where = largestDifference(got, want, most);
        EXPECT_LE(most, 2) << c.rotation << " degrees at " << where;
    }
}

TEST(DrawPictureTransformedTest, TurnedAndScaledCopiesStayInTheirBoxAndClip) {
    const int n = 20;
    std::vector<uint8_t> solid(static_cast<size_t>(n) * n * 4, 255);
    const Picture pic(solid.data(), n, n, n * 4);
    struct Case {
        const char* name;
        float x, y, w, h, rotation;
        PixelBox clip;
    };
    const Case cases[] = {
        {"doubled", 10, 12, 40, 40, 0, {0, 0, 64, 64}},
        {"halved", 10.5f, 12.25f, 10, 10, 0, {0, 0, 64, 64}},
        {"turned 45 degrees", 12, 12, 40, 40, 45, {0, 0, 64, 64}},
        {"turned and clipped", 12, 12, 40, 40, 30, {20, 25, 40, 45}},
        {"over the frame's edges", -30, -25, 120, 110, 17, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        Frame before(64, 64), got(64, 64);
        platform::drawPictureTransformed(got.view(), c.clip, pic, c.x, c.y, c.w, c.h, c.rotation, Tint{});
        const float ox = c.x + c.w / 2, oy = c.y + c.h / 2;
        const float rad = c.rotation * 3.14159265f / 180.0f;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The pixel centre in the box's own axes.
                const float dx = x + 0.5f - ox, dy = y + 0.5f - oy;
                const float bx = dx * std::cos(rad) - dy * std::sin(rad);
                const float by = dx * std::sin(rad) + dy * std::cos(rad);
                const bool inClip = x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
                const bool deepInside = std::fabs(bx) < c.w / 2 - 1.5f && std::fabs(by) < c.h / 2 - 1.5f;
                const bool outside = std::fabs(bx) > c.w / 2 + 1.5f || std::fabs(by) > c.h / 2 + 1.5f;
                const bool changed = !std::equal(got.at(x, y), got.at(x, y) + 4, before.at(x, y));
                if (!inClip || outside) {
                    ASSERT_FALSE(changed) << c.name << ": " << x << "," << y << " lies outside";
                } else if (deepInside) {
                    ASSERT_EQ(got.at(x, y)[0], 255) << c.name << ": " << x << "," << y << " lies inside";
                }
            }
    }
}

// A turn made into a picture of its own and put down plainly gives the frame the
// turned copy gives, to the byte, whatever the tint, the place's quarter pixel and
// a hidden box; a picture has only the pixels the turn reaches.
TEST(TurnPictureTest, PutDownItMatchesTheTurnedCopy) {
    const std::vector<uint8_t> a = art(23, 17);
    const Picture pic(a.data(), 23, 17, 23 * 4);
    struct Case {
        const char* name;
        float x, y, w, h, rotation;
        Tint tint;
        PixelBox hidden;  // empty: none
    };
    const Case cases[] = {
        {"a few degrees", 10, 12, 23, 17, 7, {}, {}},
        {"turned past a quarter", 10.25f, 8.5f, 23, 17, 133, {}, {}},
        {"scaled and turned", 5.75f, 9.25f, 31.5f, 20, 271, {}, {}},
        {"faded and tinted", 12.5f, 11.75f, 23, 17, 45, {255, 128, 40, 170}, {}},
        {"partly off the frame", -9.25f, -6.5f, 30, 24, 300, {}, {}},
        {"around a hidden box", 8, 9, 28, 22, 20, {}, {14, 12, 26, 22}},
    };
    for (const Case& c : cases) {
        const PixelBox clip{0, 0, 48, 40};
        const PixelBox* hidden = c.hidden.x1 > c.hidden.x0 ? &c.hidden : nullptr;
        Frame want(48, 40), got(48, 40);
        platform::drawPictureTransformed(want.view(), clip, pic, c.x, c.y, c.w, c.h, c.rotation, c.tint,
                                         hidden);
        const platform::TurnedPicture t = platform::turnPicture(pic, c.x, c.y, c.w, c.h, c.rotation);
        platform::drawPicture(got.view(), clip, t.picture, t.left, t.top, c.tint, hidden);
        int most = 0;
        const std::string where = largestDifference(want, got, most);
        EXPECT_EQ(most, 0) << c.name << ": differs at " << where;
        // No more than the turned box, a pixel of rounding each way.
        const float rad = c.rotation * 3.14159265f / 180.0f;
        const float ew = c.w * std::fabs(std::cos(rad)) + c.h * std::fabs(std::sin(rad));
        const float eh = c.w * std::fabs(std::sin(rad)) + c.h * std::fabs(std::cos(rad));
        EXPECT_LE(t.picture.width(), static_cast<int>(std::ceil(ew)) + 2) << c.name;
        EXPECT_LE(t.picture.height(), static_cast<int>(std::ceil(eh)) + 2) << c.name;
        EXPECT_FALSE(t.picture.opaque()) << c.name << ": a turned picture has clear corners";
    }
}

// The box through the middle that a plain copy hides: all of it opaque, most of a
// window-like picture (clear, soft-edged corners), nothing when the middle is clear.
TEST(PictureTest, CoreIsAnOpaqueBoxThroughTheMiddle) {
    const int w = 50, h = 40, r = 9;  // rounded corners of radius r
    std::vector<uint8_t> window(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = std::max({r - x - 0.5f, x + 0.5f - (w - r), 0.0f});
            const float dy = std::max({r - y - 0.5f, y + 0.5f - (h - r), 0.0f});
            const float out = std::hypot(dx, dy) - r;
            window[(static_cast<size_t>(y) * w + x) * 4 + 3] =
                static_cast<uint8_t>(std::clamp(0.5f - out, 0.0f, 1.0f) * 255);
        }
    const Picture pic(window.data(), w, h, w * 4);
    const PixelBox core = pic.core();
    for (int y = core.y0; y < core.y1; ++y)
        for (int x = core.x0; x < core.x1; ++x) ASSERT_EQ(pic.at(x, y) >> 24, 255u) << x << "," << y;
    EXPECT_GE((core.x1 - core.x0) * (core.y1 - core.y0), (w - 2) * (h - 2 * r)) << "most of the window";

    const std::vector<uint8_t> a = art(40, 30);  // its middle pixel is clear
    const PixelBox none = Picture(a.data(), 40, 30, 40 * 4).core();
    EXPECT_TRUE(none.x0 >= none.x1 || none.y0 >= none.y1);
}

// A scaled copy shows, at each frame pixel whose centre lies in its box, the picture
// pixel under that centre, blended; nothing outside the box or the clip.
TEST(DrawPictureScaledTest, EachPixelShowsThePicturePixelUnderItsCentre) {
    const int pw = 40, ph = 30;
    const std::vector<uint8_t> a = art(pw, ph);
    const Picture pic(a.data(), pw, ph, pw * 4);
    struct Case {
        const char* name;
        float x, y, w, h;
        Tint tint;
        PixelBox clip;
    };
    const Case cases[] = {
        {"smaller", 6, 4.5f, 32, 24, {}, {0, 0, 64, 64}},
        {"halved", 10.5f, 12, 20, 15, {}, {0, 0, 64, 64}},
        {"doubled over the corner", -20, -9, 80, 60, {255, 255, 255, 160}, {0, 0, 64, 64}},
        {"stretched and tinted", 3, 7, 60, 22.5f, {90, 255, 40, 255}, {0, 0, 64, 64}},
        {"clipped", 6, 4.5f, 32, 24, {}, {9, 12, 30, 25}},
    };
    for (const Case& c : cases) {
        Frame got(64, 64), want(64, 64);
        platform::drawPictureScaled(got.view(), c.clip, pic, c.x, c.y, c.w, c.h, c.tint);
        for (int y = std::max(0, c.clip.y0); y < std::min(64, c.clip.y1); ++y)
            for (int x = std::max(0, c.clip.x0); x < std::min(64, c.clip.x1); ++x) {
                const double u = (x + 0.5 - c.x) * pw / c.w, v = (y + 0.5 - c.y) * ph / c.h;
                if (u < 0 || v < 0 || u >= pw || v >= ph) continue;
                const size_t at = (static_cast<size_t>(v) * pw + static_cast<size_t>(u)) * 4;
                referenceOver(const_cast<uint8_t*>(want.at(x, y)), a.data() + at, c.tint);
            }
        int most = 0;
        const std::string where = largestDifference(got, want, most);
        EXPECT_LE(most, 2) << c.name << " at " << where;
    }
}

constexpr uint8_t kShade[4] = {0, 0, 0, 140};
constexpr uint8_t kSolid[4] = {30, 60, 90, 255};

// What a later opaque picture covers is left as it was; everything else is drawn as
// without it.
TEST(HiddenBoxTest, EveryDrawingLeavesTheHiddenBoxAndDrawsTheRest) {
    const std::vector<uint8_t> a = art(40, 30);
    const Picture pic(a.data(), 40, 30, 40 * 4);
    struct Case {
        const char* name;
        void (*draw)(const FrameView&, const Picture&, const PixelBox*);
    };
    const Case cases[] = {
        {"a fill",
         [](const FrameView& f, const Picture&, const PixelBox* hidden) {
             platform::blendFill(f, {0, 0, 64, 64}, {2, 3, 61, 60}, kShade, hidden);
         }},
        {"an opaque fill",
         [](const FrameView& f, const Picture&, const PixelBox* hidden) {
             platform::blendFill(f, {0, 0, 64, 64}, {0, 0, 64, 64}, kSolid, hidden);
         }},
        {"a copy",
         [](const FrameView& f, const Picture& p, const PixelBox* hidden) {
             platform::drawPicture(f, {0, 0, 64, 64}, p, 9, 14, Tint{}, hidden);
         }},
        {"a faded copy",
         [](const FrameView& f, const Picture& p, const PixelBox* hidden) {
             platform::drawPicture(f, {0, 0, 64, 64}, p, -6, 20, Tint{255, 255, 255, 90}, hidden);
         }},
        {"a scaled copy",
         [](const FrameView& f, const Picture& p, const PixelBox* hidden) {
             platform::drawPictureScaled(f, {0, 0, 64, 64}, p, 4.5f, 2, 52, 39, Tint{}, hidden);
         }},
        {"a turned copy",
         [](const FrameView& f, const Picture& p, const PixelBox* hidden) {
             platform::drawPictureTransformed(f, {0, 0, 64, 64}, p, 8, 10, 50, 40, 33, Tint{}, hidden);
         }},
    };
    const PixelBox boxes[] = {{20, 18, 41, 37}, {0, 25, 64, 30}, {-10, -10, 30, 100}, {50, 50, 90, 90}};
    for (const Case& c : cases)
        for (const PixelBox& hidden : boxes) {
            Frame untouched(64, 64), whole(64, 64), got(64, 64);
            c.draw(whole.view(), pic, nullptr);
            c.draw(got.view(), pic, &hidden);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inside = x >= hidden.x0 && x < hidden.x1 && y >= hidden.y0 && y < hidden.y1;
                    const Frame& want = inside ? untouched : whole;
                    ASSERT_TRUE(std::equal(got.at(x, y), got.at(x, y) + 4, want.at(x, y)))
                        << c.name << " at " << x << "," << y << (inside ? " (hidden)" : " (shown)");
                }
        }
}

}  // namespace

namespace {

// The first and third bytes of every pixel of a frame swapped.
void swapRedBlue(Frame& f) {
    for (size_t i = 0; i < f.px.size(); i += 4) std::swap(f.px[i], f.px[i + 2]);
}

// A frame whose bytes are B, G, R, A, drawn with a picture kept in that order and
// the tint given in it, ends as the R, G, B, A frame does with its bytes swapped.
TEST(PictureTest, KeptForABlueFirstFrameDrawsWhatTheRedFirstOneDraws) {
    const int pw = 40, ph = 30;
    const std::vector<uint8_t> a = art(pw, ph);
    const Picture rgba(a.data(), pw, ph, pw * 4), bgra(a.data(), pw, ph, pw * 4, true);
    EXPECT_EQ(bgra.core().x1, rgba.core().x1);
    const PixelBox clip{2, 3, 60, 61};
    const PixelBox hidden{20, 20, 30, 26};
    struct Case {
        const char* name;
        Tint tint;
        void (*draw)(const FrameView&, const PixelBox&, const Picture&, Tint, const PixelBox*);
    };
    const Case cases[] = {
        {"plain",
         {},
         [](const FrameView& f, const PixelBox& c, const Picture& p, Tint t, const PixelBox* h) {
             platform::drawPicture(f, c, p, 9, 11, t, h);
         }},
        {"tinted",
         {250, 40, 120, 200},
         [](const FrameView& f, const PixelBox& c, const Picture& p, Tint t, const PixelBox* h) {
             platform::drawPicture(f, c, p, -3, 20, t, h);
         }},
        {"scaled",
         {90, 200, 255, 255},
         [](const FrameView& f, const PixelBox& c, const Picture& p, Tint t, const PixelBox* h) {
             platform::drawPictureScaled(f, c, p, 5.3f, 7.7f, 36.5f, 27.2f, t, h);
         }},
        {"turned",
         {255, 255, 255, 180},
         [](const FrameView& f, const PixelBox& c, const Picture& p, Tint t, const PixelBox* h) {
             platform::drawPictureTransformed(f, c, p, 12, 15, 40, 30, 33, t, h);
         }},
    };
    for (const Case& c : cases) {
        Frame want(64, 64), got(64, 64);
        swapRedBlue(got);
        c.draw(want.view(), clip, rgba, c.tint, &hidden);
        const Tint swapped{c.tint.b, c.tint.g, c.tint.r, c.tint.a};
        c.draw(got.view(), clip, bgra, swapped, &hidden);
        swapRedBlue(got);
        EXPECT_TRUE(got.px == want.px) << c.name;
        EXPECT_FALSE(Frame(64, 64).px == want.px) << c.name << " drew nothing";
    }
}

}  // namespace

namespace {

// A frame redrawn in boxes (a window redrawing what changed) must get the very
// pixels of the frame drawn at once: every drawing cut by a clip puts down inside
// it exactly what the uncut drawing puts there.
TEST(ClipTest, ADrawingCutIntoBoxesPutsDownTheUncutDrawingsPixels) {
    const int pw = 40, ph = 30;
    const std::vector<uint8_t> a = art(pw, ph);
    const Picture pic(a.data(), pw, ph, pw * 4);
    using Draw = void (*)(const FrameView&, const PixelBox&, const Picture&);
    const struct {
        const char* name;
        Draw draw;
    } cases[] = {
        {"plain",
         [](const FrameView& f, const PixelBox& c, const Picture& p) {
             platform::drawPicture(f, c, p, 7, 9, {200, 255, 90, 230});
         }},
        {"scaled",
         [](const FrameView& f, const PixelBox& c, const Picture& p) {
             platform::drawPictureScaled(f, c, p, 3.37f, 5.91f, 37.3f, 28.6f, {});
         }},
        {"turned",
         [](const FrameView& f, const PixelBox& c, const Picture& p) {
             platform::drawPictureTransformed(f, c, p, 11.2f, 14.7f, 41, 29, 17, {});
         }},
        {"turned a little",
         [](const FrameView& f, const PixelBox& c, const Picture& p) {
             platform::drawPictureTransformed(f, c, p, 8.5f, 10.25f, 44.7f, 33.1f, -2.5f,
                                              {255, 255, 255, 160});
         }},
        {"filled",
         [](const FrameView& f, const PixelBox& c, const Picture&) {
             const uint8_t ink[4] = {30, 200, 90, 140};
             platform::blendFill(f, c, {5, 6, 50, 41}, ink);
         }},
    };
    // Boxes cut at odd places, over and between the drawings.
    const int xs[] = {0, 13, 14, 29, 37, 64}, ys[] = {0, 11, 26, 27, 40, 64};
    for (const auto& c : cases) {
        Frame whole(64, 64), cut(64, 64);
        c.draw(whole.view(), {0, 0, 64, 64}, pic);
        for (int i = 0; i + 1 < 6; ++i)
            for (int j = 0; j + 1 < 6; ++j) c.draw(cut.view(), {xs[i], ys[j], xs[i + 1], ys[j + 1]}, pic);
        int most = 0;
        const std::string where = largestDifference(cut, whole, most);
        EXPECT_EQ(most, 0) << c.name << ": differs at " << where;
        EXPECT_FALSE(Frame(64, 64).px == whole.px) << c.name << " drew nothing";
    }
}

}  // namespace
