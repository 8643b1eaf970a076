// The narration's cloud drawn by the real offscreen back end with the game's own
// fonts: the last sentence, with its line feed, stands on exactly two lines inside
// the cloud's body on every shape of screen, from a small phone to a landscape
// desktop window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/world.h"
#include "level/levels_file.h"
#include "render/view_mapping.h"
#include "scenes/level_scene.h"
#include "support/draw_frame.h"
#include "support/render_world.h"
#include "tutorial/typewriter.h"

namespace {

constexpr const char* kLast = "ALL THE BEST!! \nMay the best PIRATE WIN !!";

struct Shape {
    int w, h;
};

// The rows of the frame (from the top) that hold the label's pixels, drawn in a
// colour that nothing else on the screen has, and the columns they reach.
struct Ink {
    std::vector<int> rows;
    int left = 1 << 30, right = -1;
};

Ink inkOf(const std::vector<uint8_t>& px, int w, int h) {
    Ink ink;
    for (int y = 0; y < h; ++y) {
        bool any = false;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (p[0] > 180 && p[1] < 90 && p[2] > 180) {
                any = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        if (any) ink.rows.push_back(y);
    }
    return ink;
}

// Runs of rows with at most `gap` empty rows inside: the lines of text.
int bands(const std::vector<int>& rows, int gap) {
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] - rows[i - 1] > gap + 1) ++n;
    return n;
}

TEST(NarrationRender, TheLastSentenceStandsOnTwoLinesInsideTheCloudOnEveryScreen) {
    const Shape shapes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1080, 2340}, {1440, 3200}, {1920, 1080}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        test::RenderWorld rw(s.w, s.h);
        ASSERT_TRUE(rw.ok());
        eng::World& world = rw.world;
        level::LevelData d;
        d.equation = "3+2";
        d.lines = {1};
        d.time = 60;
        d.narration = true;
        world.addScene("1", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        world.loadSceneNow("1");
        world.step(1.0f / 60);

        auto* narrator = world.find("Narration")->get<tutorial::Typewriter>();
        ASSERT_NE(narrator, nullptr);
        narrator->DisplayText = kLast;
        world.step(1.0f / 60);  // the cloud's label takes the sentence's shape
        eng::GameObject* label = world.findPath("Canvas/cloud/text");
        ASSERT_NE(label, nullptr);
        auto* text = label->get<eng::Text>();
        text->text = kLast;  // typed to its end
        text->color = eng::Color::hex(0xFF00FF);
        test::drawFrame(*rw.backend, world);

        // The game's frame, as the capture reads it (a landscape window's frame
        // stands between side bars).
        platform::FrameRect frame = platform::fitFrame(s.w, s.h);
        frame.x = frame.y = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(rw.backend->capture().readPixels(0, 0, frame.w, frame.h, px));
        const Ink ink = inkOf(px, frame.w, frame.h);
        ASSERT_FALSE(ink.rows.empty()) << "the sentence is drawn";
        const platform::ViewMapping m = platform::cameraMapping(world, frame);
        const float ppu = m.pixelsPerUnit() * eng::kWorldPerRef;  // pixels per reference unit
        EXPECT_EQ(bands(ink.rows, std::max(1, static_cast<int>(ppu * 4))), 2)
            << "two lines, as the sentence is written";

        // Every line lies inside the cloud's body: above its tail, within its sides.
        eng::Vec2 q[4];
        ASSERT_TRUE(world.worldQuad(world.findPath("Canvas/cloud"), q));
        const eng::Vec2 a = m.toPixel(q[0]), b = m.toPixel(q[2]);
        const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        const float side = (right - left) * 0.03f;
        EXPECT_GT(static_cast<float>(ink.left), left + side);
        EXPECT_LT(static_cast<float>(ink.right), right - side);
        EXPECT_GT(static_cast<float>(ink.rows.front()), top);
        EXPECT_LT(static_cast<float>(ink.rows.back()), top + (bottom - top) * 0.8f) << "above the tail";
    }
}

}  // namespace
