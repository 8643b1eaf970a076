// The buttons a finger aims at on the map and the menu, drawn by the real
// offscreen back end with the game's own art: what the player sees of each (not
// just its tap area) is at least 144 units across, and a level button, whatever
// its state, at least 160.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/world.h"
#include "menus/level_button.h"
#include "scenes/map_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/scene_kit.h"
#include "support/draw_frame.h"
#include "support/render_world.h"
#include "support/test_world.h"

namespace {

struct Target {
    std::string what, sprite;
    eng::Vec2 size;  // reference units
    float least;     // how wide it must be drawn
};

// The buttons as the scenes build them: their art and their rects.
std::vector<Target> targets() {
    std::vector<Target> out;
    test::TestWorld tw;
    tw->addScene("Map", scenes::buildMapScene);
    tw->addScene("Main_Menu", scenes::buildMenuScene);
    auto add = [&](const std::string& path, float least) {
        eng::GameObject* o = tw.obj(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return;
        tw->updateLayout();
        out.push_back({path, o->get<eng::Image>()->sprite, o->get<eng::RectTransform>()->size(), least});
    };
    tw->loadSceneNow("Map");
    for (const char* b : {"Canvas/home", "Canvas/rate", "Canvas/social"}) add(b, 144);
    add("Canvas/Scroll View/Content/levels/1", 160);
    if (const eng::GameObject* b = tw.obj("Canvas/Scroll View/Content/levels/1")) {
        const auto* states = b->get<menus::level_button>();
        for (const std::string& s : {states->green, states->yellow, states->grey})
            out.push_back({"a level button showing " + s, s, out.back().size, 160});
    }
    tw->loadSceneNow("Main_Menu");
    for (const char* b : {"Canvas/facebook", "Canvas/privacy"}) add(b, 144);
    return out;
}

TEST(TapTargets, EveryButtonIsDrawnAtLeastAFingerWide) {
    const std::vector<Target> all = targets();
    ASSERT_GE(all.size(), 9u);

    // Each picture alone on a magenta screen, 1 pixel to the reference unit.
    constexpr int kW = 1080, kH = 1920;
    test::RenderWorld rw(kW, kH);
    ASSERT_TRUE(rw.ok());
    eng::World& world = rw.world;
    world.addScene("probe", [&](eng::World& w) {
        eng::GameObject* cam = w.create("Main Camera");
        cam->localPosition = {0, 0, -10};
        cam->add<eng::Camera>()->background = eng::Color::hex(0xFF00FF);
        eng::GameObject* canvas = w.create("Canvas");
        canvas->add<eng::RectTransform>();
        canvas->add<eng::Canvas>();
        for (size_t i = 0; i < all.size(); ++i) {
            const eng::Vec2 at{-270.0f + 270.0f * static_cast<float>(i % 3),
                               700.0f - 270.0f * static_cast<float>(i / 3)};
            scenes::kit::picture(scenes::kit::centred(w, "t" + std::to_string(i), canvas, at, all[i].size),
                                 all[i].sprite, false, false);
        }
    });
    world.loadSceneNow("probe");
    world.step(1.0f / 60);
    test::drawFrame(*rw.backend, world);
    std::vector<uint8_t> px;
    ASSERT_TRUE(rw.backend->capture().readPixels(0, 0, kW, kH, px));

    auto drawn = [&](int x, int y) {  // y from the top
        const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
        return std::abs(p[0] - 255) + std::abs(p[1] - 0) + std::abs(p[2] - 255) > 120;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Target& t = all[i];
        // The picture's box in pixels (rows from the top).
        const int cx = 540 - 270 + 270 * static_cast<int>(i % 3),
                  cy = 960 - (700 - 270 * static_cast<int>(i / 3));
        const int x0 = cx - static_cast<int>(t.size.x / 2) - 4, x1 = cx + static_cast<int>(t.size.x / 2) + 4;
        const int y0 = cy - static_cast<int>(t.size.y / 2) - 4, y1 = cy + static_cast<int>(t.size.y / 2) + 4;
        int widest = 0;
        for (int y = y0; y <= y1; ++y) {
            int left = -1, right = -1;
            for (int x = x0; x <= x1; ++x)
                if (drawn(x, y)) {
                    if (left < 0) left = x;
                    right = x;
                }
            if (left >= 0) widest = std::max(widest, right - left + 1);
        }
        EXPECT_GE(static_cast<float>(widest), t.least) << t.what << " (" << t.sprite << ")";
        EXPECT_LE(static_cast<float>(widest), t.size.x + 2) << t.what << ": measured inside its own box";
    }
}

}  // namespace
