// The map drawn by the real offscreen back end with the game's own art: scrolling
// back over what has been drawn once rasterises nothing again, since nothing
// changed size.
#include <gtest/gtest.h>

#include "progress/player_prefs.h"
#include "scenes/map_scene.h"
#include "support/render_world.h"

namespace {

TEST(MapRender, ScrollingOverTheDrawnMapRasterisesNothingAgain) {
    test::RenderWorld rw(540, 960);
    ASSERT_TRUE(rw.ok());
    auto& renderer = rw.renderer();
    eng::Prefs& prefs = rw.prefs;
    eng::World& world = rw.world;
    // The current level far away, so its pulse (a change of size) is not drawn.
    prefs.setInt(progress::kTargetLevelNumber, 80);
    world.addScene("Map", scenes::buildMapScene);
    world.loadSceneNow("Map");
    auto* content = world.findPath("Canvas/Scroll View/Content")->get<eng::RectTransform>();
    world.step(1.0f / 60);
    content->setAnchoredPosition({0, content->anchoredPosition().y + 9000});  // about level 30
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    ASSERT_GT(renderer.spriteRasterisations, 0u);
    ASSERT_GT(renderer.textRasterisations, 0u) << "the level numbers are drawn";

    // A finger drags the map down and back up over one screen, at a pace that
    // leaves the content at odd fractions of a pixel.
    const eng::Vec2 centre{0, 0};
    auto sweep = [&] {
        world.pointerDown(centre);
        for (int i = 1; i <= 40; ++i) {
            world.pointerMove({0, -0.1237f * static_cast<float>(i)});
            world.step(1.0f / 60);
        }
        for (int i = 39; i >= 0; --i) {
            world.pointerMove({0, -0.1237f * static_cast<float>(i)});
            world.step(1.0f / 60);
        }
        for (int i = 0; i < 12; ++i) world.step(1.0f / 60);  // held still: no fling
        world.pointerUp(centre);
        world.step(1.0f / 60);
    };
    sweep();  // the first pass draws what comes into view
    const uint64_t sprites = renderer.spriteRasterisations, texts = renderer.textRasterisations;
    sweep();
    EXPECT_EQ(renderer.spriteRasterisations, sprites);
    EXPECT_EQ(renderer.textRasterisations, texts);
}

}  // namespace
