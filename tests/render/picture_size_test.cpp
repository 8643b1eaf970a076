#include "render/picture_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(PictureSize, SteadyUnturnedIsExactElseFromTheLadder) {
    struct Case {
        float w, h;
        bool steady, turned;
        bool exact;
    };
    const Case cases[] = {
        {100.4f, 37.6f, true, false, true},
        {100.4f, 37.6f, false, false, false},
        {100.4f, 37.6f, true, true, false},
        {3.2f, 250.0f, false, true, false},
    };
    for (const Case& c : cases) {
        const render::PictureSize p = render::pictureSize(c.w, c.h, c.steady, c.turned, 4096);
        EXPECT_EQ(p.exact, c.exact) << c.w << "x" << c.h;
        if (c.exact) {
            EXPECT_EQ(p.w, static_cast<int>(std::lround(c.w)));
            EXPECT_EQ(p.h, static_cast<int>(std::lround(c.h)));
        } else {
            // Never drawn larger than its picture, nor much smaller.
            EXPECT_GE(p.w, c.w);
            EXPECT_GE(p.h, c.h);
            EXPECT_LE(p.w, std::max(c.w * 1.2f + 1, static_cast<float>(render::kSmallSide)));
            EXPECT_LE(p.h, std::max(c.h * 1.2f + 1, static_cast<float>(render::kSmallSide)));
        }
    }
}

TEST(PictureSize, AShrinkingSpriteMakesAHandfulOfPictures) {
    // A box shrinking from 600 to nothing in sub-pixel steps, as the victory parade's
    // does: every size it passes through maps onto a short, rising ladder.
    std::set<int> sides;
    int last = 0;
    for (float px = 0.3f; px <= 600.0f; px += 0.37f) {
        const int s = render::steppedSide(px);
        EXPECT_GE(s, last);
        EXPECT_GE(static_cast<float>(s), px - 1e-3f);
        last = s;
        sides.insert(s);
    }
    EXPECT_LE(sides.size(), 30u);
    EXPECT_GE(sides.size(), 10u);  // still close enough to look sharp all the way
}

TEST(PictureSize, NoSideAboveTheLargestKeepingTheShape) {
    const render::PictureSize p = render::pictureSize(8000, 2000, true, false, 4096);
    EXPECT_EQ(p.w, 4096);
    EXPECT_EQ(p.h, 1024);
}

TEST(SizeTracker, SteadyUnlessTheSizeChangedSinceTheFrameBefore) {
    render::SizeTracker t;
    int a = 0, b = 0;
    const void* ka = &a;
    const void* kb = &b;
    t.beginFrame();
    t.note(ka, 10, 10);
    EXPECT_TRUE(t.steady(ka));  // new
    EXPECT_TRUE(t.steady(kb));  // never seen
    t.beginFrame();
    t.note(ka, 12, 12);
    EXPECT_FALSE(t.steady(ka));  // grew
    t.beginFrame();
    t.note(ka, 12, 12);
    EXPECT_TRUE(t.steady(ka));  // held
    t.beginFrame();
    t.beginFrame();  // not drawn for a frame
    t.note(ka, 40, 40);
    EXPECT_TRUE(t.steady(ka));  // back, at a new size: steady from the start
}

// A turn is kept at its nearest whole degree, the same a whole turn later or earlier;
// a place at the quarter pixel at or below it.
TEST(PictureSize, TurnsAndPlacesStepToTheirNearestKeptOne) {
    static_assert(render::kTurnStep == 1.0f && render::kPlaceSteps == 4);
    const struct {
        float degrees;
        int step;
    } turns[] = {{0, 0},    {0.4f, 0},    {0.6f, 1},   {359.6f, 0}, {-0.4f, 0},
                 {-1, 359}, {-359.2f, 1}, {720.6f, 1}, {45, 45}};
    for (const auto& t : turns) EXPECT_EQ(render::turnStep(t.degrees), t.step) << t.degrees;
    const struct {
        float px;
        int64_t quarters;
    } places[] = {{0, 0}, {1.25f, 5}, {1.3f, 5}, {-0.1f, -1}, {-1.25f, -5}, {100.99f, 403}};
    for (const auto& p : places) EXPECT_EQ(render::placeStep(p.px), p.quarters) << p.px;
}

// A look is worth a picture once it held for three frames, or at once when the look
// before it lasted that long (a slow turn stepping on); a changed size, a frame
// not drawn or a look that changes every frame starts again.
TEST(SizeTracker, ALookLastsOnceItHeldOrTheOneBeforeDid) {
    struct Frame {
        int size;
        uint64_t look;  // 0: the object not noted this frame
        bool lasting;
    };
    const Frame frames[] = {
        {10, 1, false}, {10, 1, false}, {10, 1, true},  {10, 1, true},   // held
        {10, 2, true},  {10, 2, true},  {10, 3, false}, {10, 4, false},  // stepping on, then quickly
        {10, 5, false}, {10, 5, false}, {10, 5, true},                   // held again
        {12, 5, false}, {12, 5, false}, {12, 5, true},                   // a new size starts again
        {12, 0, false}, {12, 5, false}, {12, 5, false}, {12, 6, false},  // not drawn for a frame
    };
    render::SizeTracker t;
    int object = 0;
    int n = 0;
    for (const Frame& f : frames) {
        ++n;
        t.beginFrame();
        if (f.look == 0) continue;
        t.note(&object, f.size, f.size, f.look);
        EXPECT_EQ(t.lasting(&object), f.lasting) << "frame " << n;
    }
    int other = 0;
    EXPECT_FALSE(t.lasting(&other)) << "an object never seen";
}

}  // namespace
