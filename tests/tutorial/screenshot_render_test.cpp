// The level's picture on the real offscreen back end: TakeScreenShot reads the
// corner where the frame capture counts from, the frame's lower left.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/null_services.h"
#include "platform/sdl/platform_fixture.h"
#include "tutorial/screenshot.h"

namespace {

using namespace platform_test;

TEST(ScreenshotRender, TakeScreenShotKeepsTheLowerLeftCornerOfTheFrame) {
    std::string pattern = (fs::temp_directory_path() / "oi-render-shot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    eng::setLogEcho(false);
    auto b = offscreen(360, 640);
    eng::setLogEcho(true);
    ASSERT_TRUE(b);
    eng::NullAppInfo app;
    app.data = dir.string();
    eng::World world;
    world.setScreenSize(360, 640);
    eng::Services s;
    s.renderer = &b->renderer();
    s.capture = &b->capture();
    s.app = &app;
    world.setServices(s);
    // A red square over the lower-left corner on a dark blue sea; the view is
    // 10 units tall and 5.625 wide, centred on the camera.
    addCamera(world, {0, 0}, 0x204060)->gameObject().add<tutorial::screenshot>();
    addSprite(world, "corner", "red_square", {-2.8125f, -5}, {2, 2});
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    auto* shot = world.find("Main Camera")->get<tutorial::screenshot>();
    shot->TakeScreenShot(100, 50);
    world.step(1.0f / 60);
    eng::joinFileWriters();

    SDL_Surface* png = IMG_Load((dir / "ScreenShot.png").string().c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 100);
    EXPECT_EQ(rgba->h, 50);
    // The square reaches 1 unit (64 px) in from the corner: the picture's lower
    // left is red, its upper right (95 px in) is the sea. The frame's top left,
    // where a reader from the top would start, is sea all over.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    const uint8_t* lowerLeft = p + static_cast<size_t>(45) * rgba->pitch + 5 * 4;
    const uint8_t* upperRight = p + static_cast<size_t>(2) * rgba->pitch + 95 * 4;
    EXPECT_TRUE(near({lowerLeft[0], lowerLeft[1], lowerLeft[2], 255}, {255, 0, 0, 255}));
    EXPECT_TRUE(near({upperRight[0], upperRight[1], upperRight[2], 255}, rgbOf(eng::Color::hex(0x204060))));
    SDL_FreeSurface(rgba);
    fs::remove_all(dir);
}

}  // namespace
