// The offscreen renderer: what a frame shows where, letterboxing, the mapping of
// pixels to world units, text caching and frame capture.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "platform/sdl/svg_doc.h"
#include "platform_fixture.h"
#include "support/draw_frame.h"

using namespace platform_test;

namespace {

constexpr unsigned kBackground = 0x204060;
const Rgba kBg = rgbOf(eng::Color::hex(kBackground));
const Rgba kRed{255, 0, 0, 255};
const Rgba kBar = rgbOf(eng::Color::hex(platform::kLetterboxColour));

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogEcho(false); }
    void TearDown() override { eng::setLogEcho(true); }
    std::unique_ptr<platform::SdlBackend> open(int w = 540, int h = 960) {
        auto b = offscreen(w, h);
        if (!b) ADD_FAILURE() << "no offscreen back end";
        return b;
    }
    eng::World world;
};

TEST_F(RenderTest, SpriteDrawnAtItsWorldPlaceOverTheBackground) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "square", "red_square", {1, 2}, {2, 2});
    test::drawFrame(*b, world);
    Frame f(*b);
    ASSERT_EQ(f.w, 540);
    ASSERT_EQ(f.h, 960);
    // 96 pixels per unit: (1, 2) is pixel (366, 288); the square spans 192 pixels.
    EXPECT_TRUE(near(f.at(2, 2), kBg));
    EXPECT_TRUE(near(f.at(537, 957), kBg));
    EXPECT_TRUE(near(f.at(366, 288), kRed));
    EXPECT_TRUE(near(f.at(366 - 90, 288 - 90), kRed));
    EXPECT_TRUE(near(f.at(366 + 90, 288 + 90), kRed));
    EXPECT_TRUE(near(f.at(366 + 102, 288), kBg));
    EXPECT_TRUE(near(f.at(366, 288 - 102), kBg));
    EXPECT_EQ(world.screenWidth(), 540);
    EXPECT_EQ(world.screenHeight(), 960);
}

TEST_F(RenderTest, CameraPositionAndSizeSetTheView) {
    auto b = open();
    ASSERT_TRUE(b);
    eng::Camera* cam = addCamera(world, {3, -1}, kBackground);
    cam->orthographicSize = 10;  // 48 pixels per unit
    addSprite(world, "square", "red_square", {3, -1}, {1, 1});
    addSprite(world, "square2", "red_square", {5, 3}, {1, 1});
    test::drawFrame(*b, world);
    Frame f(*b);
    EXPECT_TRUE(near(f.at(270, 480), kRed));
    EXPECT_TRUE(near(f.at(270 + 96, 480 - 192), kRed));
    EXPECT_TRUE(near(f.at(270 + 30, 480), kBg));
}

TEST_F(RenderTest, SpriteColourTintsAndBlends) {
    struct Case {
        eng::Color tint;
        Rgba want;
    } cases[] = {
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0, 1, 0, 1}, {0, 255, 0, 255}},
        {{1, 1, 1, 0}, kBg},
        {{1, 1, 1, 0.5f}, {(255 + kBg.r) / 2, (255 + kBg.g) / 2, (255 + kBg.b) / 2, 255}},
    };
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    auto* s = addSprite(world, "bar", "white_bar", {0, 0}, {4, 1});
    for (const Case& c : cases) {
        s->color = c.tint;
        test::drawFrame(*b, world);
        Frame f(*b);
        EXPECT_TRUE(near(f.at(270, 480), c.want, 8))
            << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.a;
    }
}

TEST_F(RenderTest, RotationIsCounterClockwise) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "bar", "white_bar", {0, 0}, {4, 0.5f}, 30);
    test::drawFrame(*b, world);
    Frame f(*b);
    const platform::ViewMapping& m = b->sdlRenderer().lastMapping();
    const float r = 1.6f, a = 30 * 3.14159265f / 180;
    const Rgba white{255, 255, 255, 255};
    // Along the bar's axis at +30 degrees, not at -30 degrees.
    EXPECT_TRUE(near(f.at(m.toPixel({r * std::cos(a), r * std::sin(a)})), white));
    EXPECT_TRUE(near(f.at(m.toPixel({-r * std::cos(a), -r * std::sin(a)})), white));
    EXPECT_TRUE(near(f.at(m.toPixel({r * std::cos(a), -r * std::sin(a)})), kBg));
    // The unrotated bar's corner is empty.
    EXPECT_TRUE(near(f.at(m.toPixel({1.9f, -0.2f})), kBg));
}

TEST_F(RenderTest, RotatedSquareLeavesItsCornersEmpty) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "square", "red_square", {0, 0}, {2, 2}, 45);
    test::drawFrame(*b, world);
    Frame f(*b);
    const platform::ViewMapping& m = b->sdlRenderer().lastMapping();
    EXPECT_TRUE(near(f.at(m.toPixel({0.9f, 0.9f})), kBg));
    EXPECT_TRUE(near(f.at(m.toPixel({-0.9f, -0.9f})), kBg));
    EXPECT_TRUE(near(f.at(m.toPixel({1.3f, 0})), kRed));
    EXPECT_TRUE(near(f.at(m.toPixel({0, -1.3f})), kRed));
}

// A slow spin is put down from pictures of its turn made every few frames, not
// turned anew each frame: at a whole degree the frame is the turned copy's to the
// byte, between steps it differs only along the square's edges; a fast spin, which
// would make a picture every frame, is turned as it is drawn.
TEST_F(RenderTest, ASlowSpinIsDrawnFromAFewPicturesOfItsTurn) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    eng::SpriteRenderer* square = addSprite(world, "square", "red_square", {0, 0}, {2, 2});
    const platform::SdlRenderer& r = b->sdlRenderer();
    // A turned copy, as a first frame draws it.
    const auto turnedOnce = [](float degrees) {
        auto once = offscreen(540, 960);
        eng::World w;
        addCamera(w, {0, 0}, kBackground);
        addSprite(w, "square", "red_square", {0, 0}, {2, 2}, degrees);
        test::drawFrame(*once, w);
        EXPECT_EQ(once->sdlRenderer().turnedPicturesMade, 0u);
        return Frame(*once);
    };
    for (int frame = 0; frame <= 40; ++frame) {
        const float degrees = 10 + 0.25f * static_cast<float>(frame);
        square->gameObject().localRotation = degrees;
        test::drawFrame(*b, world);
        if (frame != 8 && frame != 10 && frame != 23 && frame != 40) continue;
        const Frame got(*b), want = turnedOnce(degrees);
        const platform::ViewMapping& m = r.lastMapping();
        const eng::Vec2 c = m.toPixel({0, 0});
        const float half = m.pixelsPerUnit(), rad = degrees * 3.14159265f / 180;
        int differing = 0;
        for (int y = 0; y < got.h; ++y)
            for (int x = 0; x < got.w; ++x) {
                if (near(got.at(x, y), want.at(x, y), 0)) continue;
                ++differing;
                ASSERT_NE(std::fmod(degrees, 1.0f), 0.0f)
                    << "frame " << frame << ": a whole degree differs at " << x << "," << y;
                // Within two pixels of the exactly turned square's edge.
                const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
                const float bx = dx * std::cos(rad) - dy * std::sin(rad),
                            by = dx * std::sin(rad) + dy * std::cos(rad);
                ASSERT_LE(std::fabs(std::max(std::fabs(bx), std::fabs(by)) - half), 2.0f)
                    << "frame " << frame << ": differs away from the edge at " << x << "," << y;
            }
        if (std::fmod(degrees, 1.0f) != 0) {
            EXPECT_GT(differing, 0) << "frame " << frame << " was not stepped";
        }
    }
    // 40 frames of a quarter degree: a picture a degree, none for the first frames.
    EXPECT_GE(r.turnedPicturesMade, 8u);
    EXPECT_LE(r.turnedPicturesMade, 11u);
    const uint64_t made = r.turnedPicturesMade;
    for (int frame = 0; frame < 20; ++frame) {
        square->gameObject().localRotation = 5.5f * static_cast<float>(frame);
        test::drawFrame(*b, world);
    }
    EXPECT_EQ(r.turnedPicturesMade, made) << "a fast spin made pictures";
}

TEST_F(RenderTest, ArtStretchesToFillItsQuad) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "wide", "white_bar", {-1.5f, 2}, {2, 2});  // 4:1 art on a square
    addSprite(world, "half", "left_half", {0, -2}, {4, 1});     // square art on a 4:1 bar
    test::drawFrame(*b, world);
    Frame f(*b);
    const platform::ViewMapping& m = b->sdlRenderer().lastMapping();
    const Rgba white{255, 255, 255, 255}, green{0, 255, 0, 255};
    for (eng::Vec2 p : {eng::Vec2{-2.4f, 2.9f}, eng::Vec2{-0.6f, 1.1f}, eng::Vec2{-1.5f, 2}})
        EXPECT_TRUE(near(f.at(m.toPixel(p)), white)) << p.x << "," << p.y;
    EXPECT_TRUE(near(f.at(m.toPixel({-1.9f, -2.4f})), green));
    EXPECT_TRUE(near(f.at(m.toPixel({-0.1f, -1.6f})), green));
    EXPECT_TRUE(near(f.at(m.toPixel({0.1f, -2})), kBg));
    EXPECT_TRUE(near(f.at(m.toPixel({1.9f, -2})), kBg));
}

TEST_F(RenderTest, ArtTallerThanATextureStillDraws) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "map", "red_square", {0, 0}, {2, 60});  // 5760 pixels tall
    test::drawFrame(*b, world);
    Frame f(*b);
    EXPECT_TRUE(near(f.at(270, 480), kRed));
    EXPECT_TRUE(near(f.at(270, 5), kRed));
    EXPECT_TRUE(near(f.at(270 + 110, 480), kBg));
}

TEST_F(RenderTest, MissingSpriteShowsMagentaAndIsReportedOnce) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "ghost", "no_such_art", {0, 0}, {1, 1});
    eng::clearLog();
    test::drawFrame(*b, world);
    test::drawFrame(*b, world);
    Frame f(*b);
    EXPECT_TRUE(near(f.at(270, 480), {255, 0, 255, 255}));
    const auto& lines = eng::logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "missing sprite no_such_art"), 1);
}

// Art that is there but cannot be read is reported once, with nanosvg's reason
// (made on a helper thread, whose errors are its own), and shows as missing art.
TEST_F(RenderTest, UnreadableSpriteIsReportedOnceWithItsReason) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "bad", "unreadable", {0, 0}, {1, 1});
    addSprite(world, "good", "red_square", {2, 2}, {1, 1});
    eng::clearLog();
    test::drawFrame(*b, world);
    test::drawFrame(*b, world);
    Frame f(*b);
    EXPECT_TRUE(near(f.at(270, 480), {255, 0, 255, 255}));
    const std::string prefix = "unreadable sprite unreadable: ";
    const auto& lines = eng::logLines();
    const auto reported = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0 && l.size() > prefix.size();
    });
    EXPECT_EQ(reported, 1) << (lines.empty() ? std::string("no log") : lines.back());
}

TEST_F(RenderTest, CanvasImagesFollowReferenceUnits) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    eng::GameObject* canvas = addCanvas(world);
    // 540 pixels for 1080 reference units: half a pixel per unit.
    eng::GameObject* flat = addPanel(world, canvas, "flat", {-300, 600}, {200, 100});
    flat->add<eng::Image>()->color = eng::Color::hex(0x4CAF50);
    eng::GameObject* button = addPanel(world, canvas, "play", {200, -500}, {160, 160});
    button->add<eng::Image>()->sprite = "red_square";
    button->add<eng::Button>();
    test::drawFrame(*b, world);
    Frame f(*b);
    const Rgba green = rgbOf(eng::Color::hex(0x4CAF50));
    EXPECT_TRUE(near(f.at(270 - 150, 480 - 300), green));
    EXPECT_TRUE(near(f.at(270 - 150 + 45, 480 - 300 + 20), green));
    EXPECT_TRUE(near(f.at(270 - 150 + 55, 480 - 300), kBg));
    EXPECT_TRUE(near(f.at(270 + 100, 480 + 250), kRed));
    EXPECT_TRUE(near(f.at(270 + 100 + 45, 480 + 250), kBg));
}

TEST_F(RenderTest, ImageKeepsItsPicturesShapeWhenAsked) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    eng::GameObject* canvas = addCanvas(world);
    // 400 x 400 units = 200 x 200 pixels; the 4:1 picture fits as 200 x 50.
    auto* kept = addPanel(world, canvas, "kept", {-250, 0}, {400, 400})->add<eng::Image>();
    kept->sprite = "white_bar";
    kept->preserveAspect = true;
    addPanel(world, canvas, "stretched", {250, 0}, {400, 400})->add<eng::Image>()->sprite = "white_bar";
    test::drawFrame(*b, world);
    Frame f(*b);
    const Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(near(f.at(270 - 125, 480), white));
    EXPECT_TRUE(near(f.at(270 - 125 - 95, 480 + 20), white));
    EXPECT_TRUE(near(f.at(270 - 125, 480 - 40), kBg));
    EXPECT_TRUE(near(f.at(270 - 125, 480 + 40), kBg));
    EXPECT_TRUE(near(f.at(270 + 125, 480 - 90), white));
    EXPECT_TRUE(near(f.at(270 + 125, 480 + 90), white));
}

TEST_F(RenderTest, UnchangedLabelsAreRasterisedOnce) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, 0xFFFFFF);
    eng::GameObject* o = world.create("sign");
    auto* wt = o->add<eng::WorldText>();
    wt->text = "Ahoy";
    wt->fontSize = 1;
    wt->color = eng::Color::hex(0x000000);
    eng::GameObject* canvas = addCanvas(world);
    eng::GameObject* label = addPanel(world, canvas, "levelnumber", {0, 700}, {800, 200});
    auto* text = label->add<eng::Text>();
    text->text = "Level 12";
    text->color = eng::Color::hex(0x000000);

    platform::SdlRenderer& r = b->sdlRenderer();
    const uint64_t before = r.textRasterisations;
    test::drawFrame(*b, world);
    EXPECT_EQ(r.textRasterisations - before, 2u);
    test::drawFrame(*b, world);
    EXPECT_EQ(r.textRasterisations - before, 2u);
    // A new text or colour is rasterised once; fading (alpha) is not.
    text->color = eng::Color::hex(0x800000);
    test::drawFrame(*b, world);
    EXPECT_EQ(r.textRasterisations - before, 3u);
    text->color.a = 0.5f;
    wt->text = "Ahoy!";
    test::drawFrame(*b, world);
    test::drawFrame(*b, world);
    EXPECT_EQ(r.textRasterisations - before, 4u);

    // Ink shows where the texts stand and nowhere near the corners.
    Frame f(*b);
    auto inkIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (f.at(x, y).g < 128) ++n;
        return n;
    };
    EXPECT_GT(inkIn(270 - 120, 480 - 48, 270 + 120, 480 + 48), 200);              // "Ahoy!" 96 pixels tall
    EXPECT_GT(inkIn(270 - 200, 480 - 350 - 40, 270 + 200, 480 - 350 + 40), 200);  // "Level 12"
    EXPECT_EQ(inkIn(0, 0, 100, 100), 0);
    EXPECT_EQ(inkIn(440, 860, 540, 960), 0);
}

TEST_F(RenderTest, LabelsWrapAndAlignInTheirBox) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, 0xFFFFFF);
    eng::GameObject* canvas = addCanvas(world);
    // A 400 x 600 unit box (200 x 300 pixels) centred on the screen.
    eng::GameObject* box = addPanel(world, canvas, "box", {0, 0}, {400, 600});
    auto* text = box->add<eng::Text>();
    text->text = "one two three four five six";
    text->fontSize = 60;
    text->color = eng::Color::hex(0x000000);
    struct Case {
        eng::HAlign h;
        eng::VAlign v;
    } cases[] = {{eng::HAlign::Left, eng::VAlign::Top},
                 {eng::HAlign::Right, eng::VAlign::Bottom},
                 {eng::HAlign::Center, eng::VAlign::Middle}};
    for (const Case& c : cases) {
        text->align = c.h;
        text->valign = c.v;
        test::drawFrame(*b, world);
        Frame f(*b);
        int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y).r < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0) << "no ink";
        // Wrapped inside the box's width, over several lines.
        EXPECT_GE(minX, 170 - 2);
        EXPECT_LE(maxX, 370 + 2);
        EXPECT_GT(maxY - minY, 60);
        if (c.h == eng::HAlign::Left) {
            EXPECT_LT(minX, 170 + 12);
        }
        if (c.h == eng::HAlign::Right) {
            EXPECT_GT(maxX, 370 - 12);
        }
        if (c.v == eng::VAlign::Top) {
            EXPECT_LT(minY, 330 + 20);
        }
        if (c.v == eng::VAlign::Bottom) {
            EXPECT_GT(maxY, 630 - 20);
        }
        if (c.v == eng::VAlign::Middle) {
            EXPECT_NEAR((minY + maxY) / 2.0, 480, 20);
        }
    }
}

TEST_F(RenderTest, WorldTextsShrinkToTheirWidthLimitKeepingTheirAnchor) {
    auto b = open();  // 96 pixels to the world unit, the centre at pixel (270, 480)
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, 0xFFFFFF);
    eng::GameObject* o = world.create("badge");
    auto* wt = o->add<eng::WorldText>();
    wt->fontSize = 1;
    wt->color = eng::Color::hex(0x000000);
    struct Case {
        const char* text;
        eng::HAlign align;
        float scale, maxWidth;
        int left, right;  // where the ink may reach, pixels
        bool shrinks;
    } cases[] = {
        {"-2.948514E+07", eng::HAlign::Center, 1, 1.5f, 270 - 72, 270 + 72, true},
        {"-2.948514E+07", eng::HAlign::Left, 1, 1.5f, 270, 270 + 144, true},
        {"-2.948514E+07", eng::HAlign::Right, 1, 1.5f, 270 - 144, 270, true},
        {"-601737.5", eng::HAlign::Center, 0.5f, 2, 270 - 48, 270 + 48, true},  // the limit scales too
        {"7", eng::HAlign::Center, 1, 1.5f, 270 - 72, 270 + 72, false},         // fits: full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wt->text = c.text;
        wt->align = c.align;
        wt->maxWidth = c.maxWidth;
        o->localScale = {c.scale, c.scale, 1};
        test::drawFrame(*b, world);
        Frame f(*b);
        int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x)
                if (f.at(x, y).r < 160) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0) << "no ink";
        EXPECT_GE(minX, c.left - 1);
        EXPECT_LE(maxX, c.right + 1);
        EXPECT_NEAR((minY + maxY) / 2.0, 480, 8) << "stays on its line";
        const int tall = maxY - minY;
        if (c.shrinks) {
            // Shrunk uniformly: it fills most of the room, and its height went down with it.
            EXPECT_GT(maxX - minX, (c.right - c.left) * 8 / 10);
            EXPECT_LT(tall, 96 * c.scale * 0.5f);
        } else {
            EXPECT_GT(tall, 96 * 0.55f);
        }
        if (c.align == eng::HAlign::Center) {
            EXPECT_NEAR((minX + maxX) / 2.0, 270, 4);
        }
    }
}

TEST_F(RenderTest, ScrollViewClipsItsContent) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    eng::GameObject* canvas = addCanvas(world);
    eng::GameObject* view = addPanel(world, canvas, "view", {0, 0}, {600, 600});
    auto* sv = view->add<eng::ScrollView>();
    eng::GameObject* content = addPanel(world, view, "content", {0, 0}, {600, 1600});
    sv->content = content;
    addPanel(world, content, "tall", {0, 0}, {400, 1600})->add<eng::Image>()->color =
        eng::Color::hex(0xFF0000);
    test::drawFrame(*b, world);
    Frame f(*b);
    // The viewport is 300 pixels square around the centre.
    EXPECT_TRUE(near(f.at(270, 480 - 140), kRed));
    EXPECT_TRUE(near(f.at(270, 480 + 140), kRed));
    EXPECT_TRUE(near(f.at(270, 480 - 160), kBg));
    EXPECT_TRUE(near(f.at(270, 480 + 160), kBg));
}

struct AspectCase {
    int w, h;
    platform::FrameRect frame;
};

class AspectTest : public RenderTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectTest, FrameFitsTheOutputAndPixelsMapBackToTheWorld) {
    const AspectCase c = GetParam();
    auto b = open(c.w, c.h);
    ASSERT_TRUE(b);
    addCamera(world, {1.5f, -2}, kBackground);
    addSprite(world, "square", "red_square", {1.5f, -2}, {1, 1});
    test::drawFrame(*b, world);
    const platform::FrameRect fr = b->sdlRenderer().frame();
    EXPECT_EQ(fr.x, c.frame.x);
    EXPECT_EQ(fr.y, c.frame.y);
    EXPECT_EQ(fr.w, c.frame.w);
    EXPECT_EQ(fr.h, c.frame.h);
    EXPECT_EQ(world.screenWidth(), c.frame.w);
    EXPECT_EQ(world.screenHeight(), c.frame.h);

    Frame f(*b);
    const bool barsLeftRight = fr.x > 0, barsTopBottom = fr.y > 0;
    if (barsLeftRight) {
        EXPECT_TRUE(near(f.at(fr.x / 2, c.h / 2), kBar));
        EXPECT_TRUE(near(f.at(c.w - 1 - fr.x / 2, c.h / 2), kBar));
    }
    if (barsTopBottom) {
        EXPECT_TRUE(near(f.at(c.w / 2, fr.y / 2), kBar));
        EXPECT_TRUE(near(f.at(c.w / 2, c.h - 1 - fr.y / 2), kBar));
    }
    EXPECT_TRUE(near(f.at(fr.x + 2, fr.y + 2), kBg));
    EXPECT_TRUE(near(f.at(fr.x + fr.w / 2, fr.y + fr.h / 2), kRed));

    // Pixel -> world: the frame's centre is the camera's, its top is 5 units up, and
    // every pixel lands within a pixel of where the renderer put that world point.
    const float unit = fr.h / 10.0f;
    const eng::Vec2 mid = b->pixelToWorld(world, fr.x + fr.w / 2, fr.y + fr.h / 2);
    EXPECT_NEAR(mid.x, 1.5f, 1 / unit);
    EXPECT_NEAR(mid.y, -2, 1 / unit);
    const eng::Vec2 top = b->pixelToWorld(world, fr.x, fr.y);
    EXPECT_NEAR(top.y, -2 + 5, 1 / unit);
    EXPECT_NEAR(top.x, 1.5f - 5.0f * fr.w / fr.h, 1 / unit);
    const platform::ViewMapping& m = b->sdlRenderer().lastMapping();
    for (eng::Vec2 p : {eng::Vec2{0, 0}, eng::Vec2{3, 1}, eng::Vec2{-1, -6}, eng::Vec2{2.2f, 2.9f}}) {
        const eng::Vec2 px = m.toPixel(p);
        const eng::Vec2 back =
            b->pixelToWorld(world, static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)));
        EXPECT_NEAR(back.x, p.x, 1 / unit);
        EXPECT_NEAR(back.y, p.y, 1 / unit);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AspectTest,
                         ::testing::Values(AspectCase{540, 960, {0, 0, 540, 960}},      // 9:16
                                           AspectCase{450, 1050, {0, 0, 450, 1050}},    // 9:21
                                           AspectCase{600, 800, {0, 0, 600, 800}},      // 3:4
                                           AspectCase{1000, 800, {200, 0, 600, 800}},   // wider: bars
                                           AspectCase{400, 1000, {0, 33, 400, 933}}));  // taller: bars

TEST_F(RenderTest, CaptureReadsFromTheLowerLeftAndEncodesPng) {
    auto b = open(1000, 800);  // letterboxed: frame x 200..800
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    // A red square in the frame's lower-left corner: world x -3.75 .. -2.75, y -5 .. -4.
    addSprite(world, "square", "red_square", {-3.25f, -4.5f}, {1, 1});
    test::drawFrame(*b, world);
    std::vector<uint8_t> px;
    ASSERT_TRUE(b->capture().readPixels(0, 0, 40, 20, px));
    ASSERT_EQ(px.size(), 40u * 20u * 4u);
    for (size_t i = 0; i < px.size(); i += 4) ASSERT_TRUE(near({px[i], px[i + 1], px[i + 2], 255}, kRed));
    ASSERT_TRUE(b->capture().readPixels(0, 780, 20, 20, px));
    EXPECT_TRUE(near({px[0], px[1], px[2], 255}, kBg));
    EXPECT_FALSE(b->capture().readPixels(0, 0, 601, 10, px));  // beyond the frame

    ASSERT_TRUE(b->capture().readPixels(0, 0, 600, 800, px));
    const std::vector<uint8_t> png = b->capture().encodePng(600, 800, px);
    ASSERT_GT(png.size(), 8u);
    // Taken for encoding later, the same rectangle gives the same picture.
    std::function<std::vector<uint8_t>()> later = b->capture().pngOf(0, 0, 600, 800);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later() == png);
    EXPECT_FALSE(b->capture().pngOf(0, 0, 601, 10)) << "a rectangle beyond the frame";
    EXPECT_FALSE(b->capture().pngOf(-1, 0, 10, 10));
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(back, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(back);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 600);
    EXPECT_EQ(rgba->h, 800);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    const uint8_t* lowerLeft = p + static_cast<size_t>(rgba->h - 5) * rgba->pitch + 5 * 4;
    EXPECT_TRUE(near({lowerLeft[0], lowerLeft[1], lowerLeft[2], 255}, kRed));
    EXPECT_TRUE(near({p[0], p[1], p[2], 255}, kBg));
    SDL_FreeSurface(rgba);
}

TEST_F(RenderTest, ScreenshotFileHoldsTheWholeFrame) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "square", "red_square", {0, 0}, {2, 2});
    test::drawFrame(*b, world);
    const fs::path path = fs::path(OI_BUILD_DIR) / "test-platform-shot.png";
    fs::remove(path);
    ASSERT_TRUE(b->saveScreenshot(path.string()));
    SDL_Surface* s = IMG_Load(path.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_FreeSurface(s);
    EXPECT_FALSE(b->saveScreenshot((fs::path(OI_BUILD_DIR) / "no/such/dir/shot.png").string()));
}

// Offscreen runs draw a frame only when it is read; what is read is exactly what
// drawing every frame shows, turned, mirrored, faded and growing items included.
TEST(DrawOnDemandTest, ReadFramesMatchFramesDrawnEveryTime) {
    eng::setLogEcho(false);
    auto every = offscreen(270, 480);
    auto onDemandBackend = offscreen(270, 480, true);
    ASSERT_TRUE(every && onDemandBackend);
    auto& onDemand = *onDemandBackend;
    eng::World a, b;
    eng::SpriteRenderer* grow[2] = {};
    eng::SpriteRenderer* spin[2] = {};
    eng::World* worlds[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        eng::World& w = *worlds[i];
        addCamera(w, {0, 0}, kBackground);
        addSprite(w, "turned", "red_square", {-1, 2}, {1.5f, 1.5f}, 30);
        addSprite(w, "mirrored", "red_square", {1, 2}, {-1, 1});
        addSprite(w, "faded", "red_square", {0, 0}, {2, 2})->color.a = 0.5f;
        grow[i] = addSprite(w, "growing", "red_square", {0, -2}, {1, 1});
        spin[i] = addSprite(w, "spinning", "red_square", {1.2f, -0.7f}, {1.3f, 1.3f});
        eng::GameObject* canvas = addCanvas(w);
        eng::GameObject* shade = w.create("shade", canvas);
        auto* rt = shade->add<eng::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        shade->add<eng::Image>()->color = eng::Color{0, 0, 0, 0.4f};
    }
    auto& drawn = every->sdlRenderer();
    auto& lazy = onDemand.sdlRenderer();
    for (int frame = 0; frame < 12; ++frame) {
        for (int i = 0; i < 2; ++i) {
            grow[i]->size = {1 + 0.1f * frame, 1 + 0.1f * frame};
            spin[i]->gameObject().localRotation = 20 + 0.3f * frame;  // a slow spin, drawn from its pictures
        }
        test::drawFrame(*every, a);
        test::drawFrame(onDemand, b);
        if (frame == 5 || frame == 11) {
            EXPECT_EQ(lazy.framesDrawn, frame == 5 ? 0u : 1u) << "frames nobody read were drawn";
            std::vector<uint8_t> want, got;
            int ww = 0, wh = 0, gw = 0, gh = 0;
            ASSERT_TRUE(every->lastFrame(want, ww, wh));
            ASSERT_TRUE(onDemand.lastFrame(got, gw, gh));
            EXPECT_EQ(ww, gw);
            EXPECT_EQ(wh, gh);
            EXPECT_TRUE(want == got) << "frame " << frame << " differs when drawn on demand";
        }
    }
    EXPECT_EQ(lazy.framesDrawn, 2u);
    EXPECT_EQ(drawn.framesDrawn, 12u);
}

// Offscreen, what an opaque window covers is not drawn under it, and the frame is
// the one drawing everything gives, to the byte.
TEST(HiddenPixelsTest, FramesMatchDrawingEverything) {
    eng::setLogEcho(false);
    auto skipping = offscreen(270, 480);
    auto everything = offscreen(270, 480);
    ASSERT_TRUE(skipping && everything);
    everything->sdlRenderer().skipHidden = false;
    eng::World a, b;
    for (eng::World* w : {&a, &b}) {
        addCamera(*w, {0, 0}, kBackground);
        addSprite(*w, "under", "red_square", {-1, 1}, {3, 3});
        addSprite(*w, "faded", "left_half", {1, -1}, {3, 3})->color.a = 0.5f;
        addSprite(*w, "turned", "white_bar", {0, 0.5f}, {4, 1}, 25);
        // Wider than the window: shows on both sides of it.
        addSprite(*w, "across", "white_bar", {0, 1.5f}, {5.5f, 0.5f});
        eng::GameObject* canvas = addCanvas(*w);
        const auto image = [&](const char* name, eng::Vec2 min, eng::Vec2 max) {
            eng::GameObject* o = w->create(name, canvas);
            auto* rt = o->add<eng::RectTransform>();
            rt->anchorMin = min;
            rt->anchorMax = max;
            return o->add<eng::Image>();
        };
        image("shade", {0, 0}, {1, 1})->color = eng::Color{0, 0, 0, 0.4f};
        image("window", {0.15f, 0.2f}, {0.8f, 0.75f})->sprite = "red_square";
        image("badge", {0.5f, 0.5f}, {0.6f, 0.55f})->color = eng::Color{0.2f, 0.9f, 0.3f, 0.7f};
    }
    for (int frame = 0; frame < 2; ++frame) {
        test::drawFrame(*skipping, a);
        test::drawFrame(*everything, b);
        std::vector<uint8_t> want, got;
        int ww = 0, wh = 0, gw = 0, gh = 0;
        ASSERT_TRUE(everything->lastFrame(want, ww, wh));
        ASSERT_TRUE(skipping->lastFrame(got, gw, gh));
        ASSERT_EQ(want.size(), got.size());
        EXPECT_TRUE(want == got) << "frame " << frame << " differs where the window hides what is under it";
        // The window shows, the badge over it blends with it.
        const Frame f(*skipping);
        EXPECT_TRUE(near(f.at(135, 200), kRed));
        EXPECT_TRUE(near(f.at(10, 10), {19, 38, 58, 255}, 2)) << "the shade over the background";
    }
}

// Rasterised sprites kept on disk: a second back end on the same folder reads them
// instead of rasterising, and draws the same pixels; changed art is rasterised anew.
TEST(SpriteDiskCacheTest, ASecondStartReadsTheSameSpritesFromDisk) {
    eng::setLogEcho(false);
    const fs::path dir = fs::path(OI_BUILD_DIR) / ("test-sprite-cache-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto draw = [&](std::vector<uint8_t>& pixels, uint64_t& rasterised, uint64_t& read) {
        auto b = offscreen(270, 480, false, dir.string());
        ASSERT_TRUE(b);
        eng::World w;
        addCamera(w, {0, 0}, kBackground);
        addSprite(w, "plain", "red_square", {-1, 1}, {1.5f, 1.5f});
        addSprite(w, "mirrored", "red_square", {1, -1}, {-1, 2});
        test::drawFrame(*b, w);
        int fw = 0, fh = 0;
        ASSERT_TRUE(b->lastFrame(pixels, fw, fh));
        rasterised = b->sdlRenderer().spriteRasterisations;
        read = b->sdlRenderer().spriteDiskHits;
        // Its pictures are written as it closes.
        b.reset();
        eng::joinFileWriters();
    };
    std::vector<uint8_t> first, second;
    uint64_t rasterised = 0, read = 0;
    draw(first, rasterised, read);
    EXPECT_EQ(rasterised, 2u);
    EXPECT_EQ(read, 0u);
    draw(second, rasterised, read);
    EXPECT_EQ(rasterised, 0u) << "the second start rasterised again";
    EXPECT_EQ(read, 2u);
    EXPECT_TRUE(first == second) << "pictures read from disk differ from rasterised ones";
    // A damaged entry is a miss, not a picture: cut short, or one pixel changed.
    for (const auto& e : fs::directory_iterator(dir)) fs::resize_file(e.path(), 20);
    draw(second, rasterised, read);
    EXPECT_EQ(rasterised, 2u);
    EXPECT_TRUE(first == second);
    eng::joinFileWriters();
    for (const auto& e : fs::directory_iterator(dir)) {
        std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(e.path()) / 2));
        f.put('\x5a');
    }
    draw(second, rasterised, read);
    EXPECT_EQ(rasterised, 2u) << "a changed picture was drawn from disk";
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(first == second);
    fs::remove_all(dir);
}

// The folder of kept sprites stays within its bound counting what a frame is
// about to add, not only what it held before: pictures written into a folder just
// under its bound make room first, the least used files going.
TEST(SpriteDiskCacheTest, WritingKeepsTheFolderWithinItsBound) {
    eng::setLogEcho(false);
    const fs::path dir = fs::path(OI_BUILD_DIR) / ("test-sprite-bound-" + std::to_string(::getpid()));
    const auto folderBytes = [&] {
        uint64_t n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.file_size();
        return n;
    };
    const auto draw = [&](uint64_t bound) {
        auto b = offscreen(270, 480, false, dir.string());
        ASSERT_TRUE(b);
        if (bound) b->sdlRenderer().spriteDiskCacheBytes = bound;
        eng::World w;
        addCamera(w, {0, 0}, kBackground);
        addSprite(w, "plain", "red_square", {-1, 1}, {1.5f, 1.5f});
        addSprite(w, "mirrored", "red_square", {1, -1}, {-1, 2});
        test::drawFrame(*b, w);
        b.reset();
        eng::joinFileWriters();
    };
    fs::remove_all(dir);
    draw(0);
    const uint64_t pictures = folderBytes();  // what one start writes
    ASSERT_GT(pictures, 0u);
    // Three files used long ago that fill the folder to just under its bound.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const uint64_t old = pictures;
    for (int i = 0; i < 3; ++i) {
        const fs::path p = dir / ("old" + std::to_string(i) + ".sp");
        std::ofstream(p, std::ios::binary) << std::string(old, 'o');
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(24 + i));
    }
    const uint64_t bound = 3 * old + pictures - 1;
    draw(bound);
    EXPECT_LE(folderBytes(), bound);
    EXPECT_FALSE(fs::exists(dir / "old2.sp")) << "the least used file made room";
    uint64_t fresh = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("old", 0) != 0) fresh += e.file_size();
    EXPECT_EQ(fresh, pictures) << "the new pictures are kept";
    fs::remove_all(dir);
}

// A sprite's first frame draws it from a picture of exactly its size, as every
// later still frame does: the picture is made once, not once rounded and again exact.
TEST_F(RenderTest, TheFirstFrameRasterisesEachStillSpriteOnceAtItsSize) {
    auto b = open();
    ASSERT_TRUE(b);
    eng::World& w = world;
    addCamera(w, {0, 0}, kBackground);
    // 96 pixels per unit: 1.01 units is 96.96 pixels, rounded up a size step if it
    // were taken for a growing sprite.
    addSprite(w, "odd", "red_square", {0, 0}, {1.01f, 1.01f});
    addSprite(w, "mirrored", "left_half", {1, 2}, {-1.37f, 1.37f});
    auto& r = b->sdlRenderer();
    for (int frame = 1; frame <= 3; ++frame) {
        test::drawFrame(*b, w);
        EXPECT_EQ(r.spriteRasterisations, 2u) << "frame " << frame;
    }
    Frame f(*b);
    // The square covers pixels 222 .. 318 (96.96 pixels centred on 270).
    EXPECT_TRUE(near(f.at(223, 480), kRed));
    EXPECT_TRUE(near(f.at(317, 480), kRed));
    EXPECT_TRUE(near(f.at(220, 480), kBg));
    EXPECT_TRUE(near(f.at(320, 480), kBg));
}

// What only touches the frame's edge shows nothing, and its picture is never made
// (the level's mirrored sea beside a 9:16 frame is a whole screen of pixels).
TEST_F(RenderTest, SpritesBesideTheFrameAreNotRasterised) {
    auto b = open();
    ASSERT_TRUE(b);
    eng::World& w = world;
    addCamera(w, {0, 0}, kBackground);
    // The frame is 5.625 units wide: each of these ends on an edge or starts on one.
    addSprite(w, "right", "red_square", {2.8125f + 0.5f, 0}, {1, 1});
    addSprite(w, "left", "red_square", {-2.8125f - 1.0f, 1}, {2, 2});
    addSprite(w, "above", "left_half", {0, 5 + 0.75f}, {1.5f, 1.5f});
    addSprite(w, "below", "white_bar", {0, -5 - 0.25f}, {3, 0.5f});
    test::drawFrame(*b, w);
    EXPECT_EQ(b->sdlRenderer().spriteRasterisations, 0u);
    // One pixel over the edge is drawn.
    addSprite(w, "peeking", "red_square", {2.8125f + 0.5f - 1.0f / 96, -2}, {1, 1});
    test::drawFrame(*b, w);
    EXPECT_EQ(b->sdlRenderer().spriteRasterisations, 1u);
    Frame f(*b);
    EXPECT_TRUE(near(f.at(539, 480 + 192), kRed));
    EXPECT_TRUE(near(f.at(538, 480 + 192), kBg));
}

// Offscreen, an opaque picture drawn untinted is copied straight from its own
// memory until something needs it as a Picture; both give the same frame, over the
// frame's edges and inside a clip too.
TEST_F(RenderTest, AnOpaquePictureCopiedAsItIsMatchesItDrawnAsAPicture) {
    auto b = open();
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    eng::SpriteRenderer* corner = addSprite(world, "corner", "seams", {2.6f, 4.7f}, {1.3f, 1.3f});
    eng::GameObject* canvas = addCanvas(world);
    eng::GameObject* view = addPanel(world, canvas, "view", {0, -200}, {500, 300});
    auto* sv = view->add<eng::ScrollView>();
    eng::GameObject* content = addPanel(world, view, "content", {0, 0}, {500, 900});
    sv->content = content;
    eng::Image* clipped = addPanel(world, content, "clipped", {60, 0}, {700, 700})->add<eng::Image>();
    clipped->sprite = "seams";
    std::vector<uint8_t> frames[2];
    for (int pass = 0; pass < 2; ++pass) {
        test::drawFrame(*b, world);
        int fw = 0, fh = 0;
        ASSERT_TRUE(b->lastFrame(frames[pass], fw, fh));
        if (pass == 0) {
            // Tinted once: from then on both are drawn as Pictures.
            corner->color = eng::Color{0.5f, 1, 1, 1};
            clipped->color = eng::Color{1, 1, 1, 0.5f};
            test::drawFrame(*b, world);
            corner->color = eng::Color{1, 1, 1, 1};
            clipped->color = eng::Color{1, 1, 1, 1};
        }
    }
    EXPECT_EQ(b->sdlRenderer().spriteRasterisations, 2u);
    EXPECT_TRUE(frames[0] == frames[1]) << "a straight copy differs from the Picture's";
}

// A large picture is rasterised in columns on several threads: it comes out as the
// picture rasterised whole, sloped edges, strokes and gradients across the seams
// included (to a few levels of a channel: nanosvg steps gradients in 256ths from
// each column's own origin, and an edge's antialiasing may meet a seam).
TEST_F(RenderTest, APictureRasterisedInColumnsMatchesItRasterisedWhole) {
    auto b = open(1080, 1920);
    ASSERT_TRUE(b);
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "large", "seams", {0, 0}, {3.125f, 3.125f});  // 600 pixels square
    test::drawFrame(*b, world);
    Frame f(*b);
    // The same picture made whole, on one thread.
    std::ifstream in(assetDir() + "/art/seams.svg");
    const platform::SvgDoc doc = platform::SvgDoc::parse(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::vector<uint8_t> whole(600 * 600 * 4, 0);
    ASSERT_TRUE(platform::rasteriseSvg(doc, 600, 600, 0, 600, whole.data(), 600 * 4));
    int worst = 0, off = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            const uint8_t* want = whole.data() + (y * 600 + x) * 4;
            const Rgba got = f.at(240 + x, 660 + y);
            const int d =
                std::max({std::abs(got.r - want[0]), std::abs(got.g - want[1]), std::abs(got.b - want[2])});
            worst = std::max(worst, d);
            off += d > 0;
        }
    EXPECT_LE(worst, 3) << "a column's pixels differ from the whole picture's";
    EXPECT_LT(off, 600 * 600 / 200) << "pixels differ in " << off << " places";
}

}  // namespace

namespace {

// The window back end on SDL's dummy video driver: frames go through the window's
// frame texture and can still be read after they were shown.
TEST(WindowBackendTest, DrawsPresentsAndKeepsTheFrame) {
    eng::setLogEcho(false);
    platform::BackendOptions o;
    o.width = 360;
    o.height = 640;
    o.assetDir = assetDir();
    o.vsync = false;
    auto backend = platform::Backend::create(o);
    eng::setLogEcho(true);
    if (!backend) GTEST_SKIP() << "no video driver";
    auto& b = static_cast<platform::SdlBackend&>(*backend);
    ASSERT_NE(b.window(), nullptr);
    eng::World world;
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "square", "red_square", {0, 0}, {2, 2});
    test::drawFrame(b, world);
    std::vector<uint8_t> px;
    ASSERT_TRUE(b.capture().readPixels(175, 315, 10, 10, px));  // as after-render would
    EXPECT_TRUE(near({px[0], px[1], px[2], 255}, kRed));
    b.present();
    const fs::path path = fs::path(OI_BUILD_DIR) / "test-platform-window.png";
    ASSERT_TRUE(b.saveScreenshot(path.string()));
    SDL_Surface* s = IMG_Load(path.string().c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 360);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    const uint8_t* mid = p + 320 * rgba->pitch + 180 * 4;
    EXPECT_TRUE(near({mid[0], mid[1], mid[2], 255}, kRed));
    EXPECT_TRUE(near({p[0], p[1], p[2], 255}, kBg));
    SDL_FreeSurface(rgba);

    // A wider window: the frame stays within 3:4 between bars, and the world knows
    // the frame's size once the resize arrives.
    SDL_SetWindowSize(b.window(), 800, 600);
    b.pumpEvents(world);
    test::drawFrame(b, world);
    EXPECT_EQ(world.screenWidth(), 450);
    EXPECT_EQ(world.screenHeight(), 600);
    const eng::Vec2 mid2 = b.pixelToWorld(world, 400, 300);
    EXPECT_NEAR(mid2.x, 0, 0.05f);
    EXPECT_NEAR(mid2.y, 0, 0.05f);
}

}  // namespace

namespace {

// A player's window on SDL's dummy video driver with a renderer asked for by name
// (as a GL one is made): its frames go straight into the back buffer (none kept for
// a script). Null when there is no video driver.
std::unique_ptr<platform::Backend> playerWindow() {
    eng::setLogEcho(false);
    platform::BackendOptions o;
    o.width = 270;
    o.height = 480;
    o.assetDir = assetDir();
    o.vsync = false;
    o.keepLastFrame = false;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    auto backend = platform::Backend::create(o);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    eng::setLogEcho(true);
    return backend;
}

// A player's window (its frames straight into the back buffer) makes its SDL
// renderer only when the first frame is read or shown, the frame's pictures and
// texts made meanwhile on the helpers: that frame comes out as a window made with
// its renderer at once draws it, each picture and text made once.
TEST(WindowBackendTest, APlayersWindowMakesItsRendererForTheFirstFrameAndDrawsItTheSame) {
    struct Run {
        std::vector<uint8_t> rgba;
        uint64_t texts = 0, sprites = 0;
        bool madeBeforeRead = false;
    };
    const auto run = [](bool makeFirst) {
        Run out;
        auto backend = playerWindow();
        if (!backend) return out;
        auto& b = static_cast<platform::SdlBackend&>(*backend);
        std::vector<uint8_t> one;
        // Reading before any frame makes the SDL renderer at once.
        if (makeFirst) {
            EXPECT_TRUE(b.capture().readPixels(0, 0, 1, 1, one));
        }
        eng::World world;
        addCamera(world, {0, 0}, kBackground);
        addSprite(world, "square", "red_square", {-1, 1}, {2, 2});
        addSprite(world, "bar", "white_bar", {1, -2}, {3, 1}, 30);
        eng::GameObject* sign = world.create("sign");
        auto* wt = sign->add<eng::WorldText>();
        wt->text = "Ahoy";
        wt->fontSize = 1;
        wt->color = eng::Color::hex(0x000000);
        test::drawFrame(b, world);
        out.madeBeforeRead = b.sdlRenderer().sdlRenderer() != nullptr;
        EXPECT_TRUE(b.capture().readPixels(0, 0, 270, 480, out.rgba));
        EXPECT_NE(b.sdlRenderer().sdlRenderer(), nullptr);
        out.texts = b.sdlRenderer().textRasterisations;
        out.sprites = b.sdlRenderer().spriteRasterisations;
        b.present();
        return out;
    };
    const Run late = run(false), early = run(true);
    if (early.rgba.empty()) GTEST_SKIP() << "no video driver";
    EXPECT_FALSE(late.madeBeforeRead);
    EXPECT_TRUE(early.madeBeforeRead);
    ASSERT_EQ(late.rgba.size(), early.rgba.size());
    EXPECT_TRUE(late.rgba == early.rgba) << "the first frame differs";
    EXPECT_EQ(late.texts, 1u);
    EXPECT_EQ(late.sprites, 2u);
    EXPECT_EQ(late.texts, early.texts);
    EXPECT_EQ(late.sprites, early.sprites);
}

// Shown without being read, the first frame is drawn as it is presented.
TEST(WindowBackendTest, APlayersFirstFrameShownUnreadIsDrawnWhenPresented) {
    auto backend = playerWindow();
    if (!backend) GTEST_SKIP() << "no video driver";
    auto& b = static_cast<platform::SdlBackend&>(*backend);
    eng::World world;
    addCamera(world, {0, 0}, kBackground);
    addSprite(world, "square", "red_square", {0, 0}, {2, 2});
    test::drawFrame(b, world);
    const uint64_t drawn = b.sdlRenderer().framesDrawn;
    EXPECT_EQ(b.sdlRenderer().sdlRenderer(), nullptr);
    b.present();
    EXPECT_NE(b.sdlRenderer().sdlRenderer(), nullptr);
    EXPECT_EQ(b.sdlRenderer().framesDrawn, drawn + 1);
    EXPECT_EQ(b.sdlRenderer().spriteRasterisations, 1u);
    // A second, identical frame is not drawn again.
    test::drawFrame(b, world);
    b.present();
    EXPECT_EQ(b.sdlRenderer().framesDrawn, drawn + 1);
}

// A window on SDL's dummy video driver: into its own surface, or with SDL's
// renderer of that name when one is given.
std::unique_ptr<platform::SdlBackend> dummyWindow(int w, int h, const char* driver) {
    eng::setLogEcho(false);
    if (driver) SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    platform::BackendOptions o;
    o.width = w;
    o.height = h;
    o.assetDir = assetDir();
    o.vsync = false;
    o.keepLastFrame = false;  // as a player's window
    auto backend = platform::Backend::create(o);
    if (driver) SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    eng::setLogEcho(true);
    return std::unique_ptr<platform::SdlBackend>(static_cast<platform::SdlBackend*>(backend.release()));
}

// A window keeps the frame shown and redraws only the boxes that changed: in its
// own surface, or (a renderer asked for by name) in a texture it copies to the
// window. After each small change the partly redrawn frame is, byte for byte, the
// frame a window redrawing everything shows after the same frames.
TEST(WindowBackendTest, APartlyRedrawnFrameEqualsTheSameFrameRedrawnWhole) {
    struct Mode {
        const char* driver;
        // SDL's software renderer blends a label into the kept texture (R, G, B, A)
        // a level or two off what it blends into the window's (B, G, R) surface: a
        // difference of the stand-in for a GL renderer, whose blending is one.
        int tolerance;
        // The kept texture holds no frame after one drawn whole into the window: the
        // first change after it is redrawn whole there.
        bool wholeAfterWhole;
    };
    for (const Mode& m : {Mode{nullptr, 0, false}, Mode{"software", 3, true}}) {
        const char* driver = m.driver;
        SCOPED_TRACE(driver ? driver : "the window's own surface");
        auto partly = dummyWindow(360, 640, driver), whole = dummyWindow(360, 640, driver);
        if (!partly || !whole) GTEST_SKIP() << "no video driver";
        platform::SdlRenderer& r = partly->sdlRenderer();
        EXPECT_EQ(r.drawsIntoWindowSurface(), driver == nullptr);
        whole->sdlRenderer().drawChangesOnly = false;

        eng::World world;
        addCamera(world, {0, 0}, kBackground);
        addSprite(world, "deck", "seams", {0, 0}, {4.5f, 8});
        eng::SpriteRenderer* a = addSprite(world, "a", "red_square", {-1, 2}, {1, 1});
        eng::SpriteRenderer* b = addSprite(world, "b", "left_half", {1, -2}, {1.5f, 1.5f});
        addSprite(world, "bar", "white_bar", {0, -3.5f}, {3, 0.5f});
        eng::SpriteRenderer* shade = addSprite(world, "shade", "", {1.2f, 1.8f}, {1, 1});
        shade->color = {0.1f, 0.6f, 0.2f, 0.5f};
        eng::GameObject* sign = world.create("sign");
        sign->localPosition = {0, 3, 0};
        auto* words = sign->add<eng::WorldText>();
        words->text = "Ahoy";
        words->fontSize = 0.6f;
        words->color = eng::Color::hex(0x302010);

        struct Step {
            const char* change;
            std::function<void()> make;
            bool partial = true;  // redrawn in a few boxes only
            bool still = false;   // nothing changed: nothing drawn, not even to be read
        };
        const Step steps[] = {
            {"the first frame", [] {}, false},
            {"a moves by a fraction of a pixel", [&] { a->gameObject().localPosition.x += 0.013f; }},
            {"the words change", [&] { words->text = "Ahoy!"; }},
            {"b fades", [&] { b->color.a = 0.6f; }},
            {"a turns", [&] { a->gameObject().localRotation = 17; }},
            {"b grows",
             [&] {
                 b->size = {1.63f, 1.63f};
             }},
            {"b holds its new size", [] {}},
            {"nothing changes", [] {}, true, true},
            {"the shade goes", [&] { shade->gameObject().setActive(false); }},
            {"the shade comes back over a",
             [&] {
                 shade->gameObject().localPosition = {-0.8f, 2.1f, 0};
                 shade->gameObject().setActive(true);
             }},
            {"the words move by a third of a pixel", [&] { sign->localPosition.x += 0.005f; }},
            {"the window is resized",
             [&] {
                 SDL_SetWindowSize(partly->window(), 400, 640);
                 SDL_SetWindowSize(whole->window(), 400, 640);
             },
             false},
            {"a turns on after the resize", [&] { a->gameObject().localRotation = 40; }},
        };
        bool afterWhole = false;
        // What the window shows: its surface's bytes (B, G, R, X) as they stand when
        // presented, within the boxes put on the screen.
        std::vector<uint8_t> screen;
        for (const Step& s : steps) {
            s.make();
            partly->pumpEvents(world);
            whole->pumpEvents(world);
            const eng::DrawList& list = world.frameList();
            const uint64_t drawn = r.framesDrawn;
            partly->renderer().render(list);
            whole->renderer().render(list);
            partly->present();
            whole->present();
            // (A window whose renderer is made for its first frame draws it as it is shown.)
            int w = 0, h = 0;
            r.outputSize(w, h);
            if (s.still) {
                // (Read below: a kept texture's window draws it again to be read.)
                EXPECT_EQ(r.framesDrawn, drawn) << s.change;
            } else if (s.partial && !(afterWhole && m.wholeAfterWhole)) {
                EXPECT_GT(r.redrawnPixels, 0) << s.change << ": nothing was redrawn";
                EXPECT_LT(r.redrawnPixels * 4, int64_t{w} * h)
                    << s.change << ": redrawn over much of the window";
            } else {
                EXPECT_EQ(r.redrawnPixels, int64_t{w} * h) << s.change;
            }
            afterWhole = !s.partial || (s.still && driver);  // reading it drew it whole
            if (!driver) {
                const SDL_Surface* surface = SDL_GetWindowSurface(partly->window());
                ASSERT_NE(surface, nullptr);
                ASSERT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
                screen.resize(static_cast<size_t>(surface->w) * surface->h * 4);
                for (const render::Box& p : r.putBoxes())
                    for (int y = p.y0; y < p.y1; ++y)
                        for (int x = p.x0; x < p.x1; ++x) {
                            const uint8_t* in = static_cast<const uint8_t*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch + x * 4;
                            uint8_t* out = screen.data() + (static_cast<size_t>(y) * surface->w + x) * 4;
                            out[0] = in[2];
                            out[1] = in[1];
                            out[2] = in[0];
                            out[3] = 255;
                        }
            }
            Frame got(*partly), want(*whole);
            if (!driver) got.rgba = screen;
            if (s.still && !driver) {
                EXPECT_EQ(r.framesDrawn, drawn) << "the surface holds the frame shown";
            }
            ASSERT_EQ(got.w, want.w);
            ASSERT_EQ(got.h, want.h);
            size_t off = 0, first = 0;
            int most = 0;
            for (size_t i = 0; i < got.rgba.size(); ++i) {
                const int d = std::abs(got.rgba[i] - want.rgba[i]);
                most = std::max(most, d);
                if (d > m.tolerance && off++ == 0) first = i / 4;
            }
            EXPECT_EQ(off, 0u) << s.change << ": bytes differ by up to " << most << ", first at ("
                               << first % static_cast<size_t>(got.w) << ", "
                               << first / static_cast<size_t>(got.w) << ")";
        }
    }
}

}  // namespace
