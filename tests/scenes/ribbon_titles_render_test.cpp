// Every title ribbon drawn by the real offscreen back end with the game's fonts:
// the title's letters, descenders too, stand between the ribbon's two stitched
// seams, never on or over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/world.h"
#include "level/levels_file.h"
#include "render/view_mapping.h"
#include "scenes/level_scene.h"
#include "scenes/map_scene.h"
#include "scenes/menu_scene.h"
#include "support/draw_frame.h"
#include "support/render_world.h"

namespace {

// A ribbon's art: its size, and its seams as quadratic curves from (x0, y) over a
// control point `dip` higher in the middle to (x1, y), with the seam's half width.
struct Seams {
    float artW, artH;
    float x0, x1;
    float top, bottom, dip, halfWidth;
    // The seams' inner edges at art column x.
    float topAt(float x) const { return top - 2 * dip * bend(x) + halfWidth; }
    float bottomAt(float x) const { return bottom - 2 * dip * bend(x) - halfWidth; }
    float bend(float x) const {
        const float t = std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
        return t * (1 - t);
    }
};
constexpr Seams kTitleRibbon{1000, 200, 128, 872, 40, 134, 15, 2};  // title_ribbon.svg
constexpr Seams kLevelRibbon{480, 120, 72, 408, 36, 78, 14, 1.5f};  // ribbon.svg

struct Case {
    const char* scene;
    const char* ribbon;  // the ribbon's path; its label is found by the text
    const char* text;    // the label's path
    const char* window;  // shown first, or null
    const Seams* seams;
};

TEST(RibbonTitles, EveryTitleStandsBetweenItsRibbonsSeams) {
    const Case cases[] = {
        {"3", "Canvas/ribbon", "Canvas/ribbon/levelnumber", nullptr, &kLevelRibbon},
        {"3", "Canvas/pausewindow/title", "Canvas/pausewindow/title/text", "Canvas/pausewindow",
         &kTitleRibbon},
        {"3", "Canvas/shopwindow/title", "Canvas/shopwindow/title/text", "Canvas/shopwindow", &kTitleRibbon},
        {"3", "Canvas/victorywindow/title", "Canvas/victorywindow/title/text", "Canvas/victorywindow",
         &kTitleRibbon},
        {"Map", "Canvas/title", "Canvas/title/text", nullptr, &kTitleRibbon},
        {"Main_Menu", "Canvas/settingswindow/title", "Canvas/settingswindow/title/text",
         "Canvas/settingswindow", &kTitleRibbon},
        {"Main_Menu", "Canvas/tutorialwindow/title", "Canvas/tutorialwindow/title/text",
         "Canvas/tutorialwindow", &kTitleRibbon},
    };
    constexpr int kW = 1080, kH = 1920;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.text);
        test::RenderWorld rw(kW, kH);
        ASSERT_TRUE(rw.ok());
        eng::World& world = rw.world;
        rw.prefs.setInt("gamecount", 3);
        level::LevelData d;
        d.equation = "3+2";
        d.lines = {1};
        d.time = 60;
        world.addScene("3", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        world.addScene("Map", scenes::buildMapScene);
        world.addScene("Main_Menu", scenes::buildMenuScene);
        world.loadSceneNow(c.scene);
        world.step(1.0f / 60);
        if (c.window) {
            eng::GameObject* win = world.findPath(c.window);
            ASSERT_NE(win, nullptr);
            win->setActive(true);
            win->localScale = {1, 1, 1};
        }
        eng::GameObject* label = world.findPath(c.text);
        eng::GameObject* ribbon = world.findPath(c.ribbon);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(ribbon, nullptr);
        if (std::string(c.text) == "Canvas/ribbon/levelnumber") label->get<eng::Text>()->text = "Level 80";
        label->get<eng::Text>()->color = eng::Color::hex(0x00FF00);
        world.step(1.0f / 60);
        test::drawFrame(*rw.backend, world);
        std::vector<uint8_t> px;
        ASSERT_TRUE(rw.backend->capture().readPixels(0, 0, kW, kH, px));

        // The ribbon's rect in pixels, and the title's green ink inside it.
        const platform::ViewMapping m = platform::cameraMapping(world, platform::fitFrame(kW, kH));
        eng::Vec2 q[4];
        ASSERT_TRUE(world.worldQuad(ribbon, q));
        const eng::Vec2 a = m.toPixel(q[0]), b = m.toPixel(q[2]);
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        int inkTop = kH, inkBottom = -1, inkLeft = kW, inkRight = -1;
        for (int y = std::max(0, static_cast<int>(top) - 40); y < std::min(kH, static_cast<int>(bottom) + 40);
             ++y)
            for (int x = std::max(0, static_cast<int>(left)); x < std::min(kW, static_cast<int>(right));
                 ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
                if (p[1] > 200 && p[0] < 120 && p[2] < 120) {
                    inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                    inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                }
            }
        ASSERT_GE(inkBottom, 0) << "the title is drawn";
        // Art coordinates of the ink.
        const float sx = c.seams->artW / (right - left), sy = c.seams->artH / (bottom - top);
        const float x0 = (static_cast<float>(inkLeft) - left) * sx,
                    x1 = (static_cast<float>(inkRight) - left) * sx;
        const float y0 = (static_cast<float>(inkTop) - top) * sy,
                    y1 = (static_cast<float>(inkBottom + 1) - top) * sy;
        EXPECT_GT(x0, c.seams->x0) << "inside the seams' ends";
        EXPECT_LT(x1, c.seams->x1);
        // The top seam is lowest at the ink's outer columns, the bottom seam highest
        // in the ribbon's middle.
        const float mid = (c.seams->x0 + c.seams->x1) / 2;
        EXPECT_GT(y0, std::max(c.seams->topAt(x0), c.seams->topAt(x1))) << "under the top seam";
        EXPECT_LT(y1, c.seams->bottomAt(std::clamp(mid, x0, x1))) << "over the bottom seam";
    }
}

}  // namespace
