// The map as designed: eighty finger-sized buttons in numbered order up a path
// that joins them, nothing drawn over them, and room to centre any of them.
#include "scenes/map_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/button_grow.h"
#include "engine/components.h"
#include "support/test_world.h"

namespace {

// Checks the map in two stages: first the bare geometry from scenes::mapLayout, then the scene
// that buildMapScene makes from it. In a layout, x runs left and right of the map's middle line,
// to 540 at either side, and y climbs from 0 at the bottom to the layout's height. Buttons and
// pictures are placed by their centres, so the checks add half a size to reach an edge. Distances
// along the dotted path use the straight line between points, while overlaps are judged box
// against box. Only the last test needs a world.
float dist(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(MapScene, EightyButtonsBigEnoughForAFingerAndApartFromEachOther) {
    const scenes::MapLayout& m = scenes::mapLayout();
    ASSERT_EQ(m.buttons.size(), 80u);
    ASSERT_GE(scenes::kLevelButtonSize, 160);
    constexpr float kGap = 24;  // between neighbouring tap targets
    for (size_t i = 0; i < m.buttons.size(); ++i) {
        // With a button 160 wide, the centre may lie at most 420 from the middle line, since 420 +
        // 80 = 500.
        const eng::Vec2 b = m.buttons[i];
        EXPECT_LE(std::fabs(b.x) + scenes::kLevelButtonSize / 2, 540 - 40)
            << "inside the parchment, " << i + 1;
        for (size_t j = i + 1; j < m.buttons.size(); ++j) {
            const eng::Vec2 c = m.buttons[j];
            // Two squares are clear of each other as soon as one axis separates them, so buttons
            // at nearly the same height pass if they are far enough apart sideways. At size 160
            // that takes 184 between centres.
            const bool apart = std::fabs(b.x - c.x) >= scenes::kLevelButtonSize + kGap ||
                               std::fabs(b.y - c.y) >= scenes::kLevelButtonSize + kGap;
            EXPECT_TRUE(apart) << i + 1 << " and " << j + 1;
        }
    }
}

TEST(MapScene, TheLevelsClimbInOrderAndTheMapEndsWhereItsArtDoes) {
    // Scrolled to either end, the map shows the start beach or the treasure island
    // at the edge, not a stretch of bare parchment.
    constexpr float kMostBare = 120;
    for (int levels : {80, 30, 3, 1}) {
        const scenes::MapLayout& m = scenes::mapLayout(levels);
        ASSERT_EQ(m.buttons.size(), static_cast<size_t>(levels));
        for (size_t i = 1; i < m.buttons.size(); ++i) EXPECT_GT(m.buttons[i].y, m.buttons[i - 1].y) << i + 1;
        // Both start at the failing end: if no start picture is found, lowest stays at the full
        // height and breaks the limit on bare parchment.
        float lowest = m.height, highest = 0;
        for (const auto& d : m.decorations) {
            if (std::string(d.art) == "map_start") lowest = d.at.y - d.size.y / 2;  // d.at: its centre
            if (std::string(d.art) == "map_treasure") highest = d.at.y + d.size.y / 2;
        }
        EXPECT_LE(lowest, kMostBare) << levels << " levels: bare below the start";
        EXPECT_GE(lowest, 0) << levels;
        EXPECT_LE(highest, m.height) << levels;
        // With 3 levels or 1, the top may stay bare, but the height must still reach the minimum
        // below.
        if (levels > 3) {
            EXPECT_GE(highest, m.height - kMostBare) << levels << " levels: bare above the treasure";
        }
        EXPECT_GE(m.height, 2520) << levels << " levels: the map fills a tall phone";
    }
}

TEST(MapScene, WhateverTheLevelCountTheTreasureIslandIsWholeAndThePathReachesIt) {
    for (int levels = 1; levels <= 80; ++levels) {
        const scenes::MapLayout& m = scenes::mapLayout(levels);
        for (const auto& d : m.decorations) {
            EXPECT_LE(std::fabs(d.at.x) + d.size.x / 2, 540)
                << d.art << " off the side, " << levels << " levels";
        }
        for (const auto& d : m.decorations)
            if (std::string(d.art) == "map_treasure") {
                // The offset is measured from the picture's centre, so it holds only while the
                // picture keeps its size and drawing.
                const eng::Vec2 x{d.at.x, d.at.y - 190};  // the X on its beach
                // Starts far beyond the limit, so a layout without dots fails.
                float nearest = 1e9f;
                for (eng::Vec2 p : m.dots) nearest = std::min(nearest, dist(p, x));
                EXPECT_LT(nearest, 90) << "the path stops short of the X, " << levels << " levels";
            }
    }
}

TEST(MapScene, AShorterMapIsTheShippedMapCutAfterItsLastLevel) {
    const scenes::MapLayout& all = scenes::mapLayout();
    // The full layout is still read after this second call, so asking for 30 levels must not
    // overwrite it.
    const scenes::MapLayout& some = scenes::mapLayout(30);
    ASSERT_EQ(all.buttons.size(), 80u);
    for (size_t i = 0; i < some.buttons.size(); ++i) {
        EXPECT_FLOAT_EQ(some.buttons[i].x, all.buttons[i].x) << i + 1;
        EXPECT_FLOAT_EQ(some.buttons[i].y, all.buttons[i].y) << i + 1;
    }
    EXPECT_LT(some.height, all.height);
}

TEST(MapScene, TheDottedPathJoinsEachButtonToTheNextAndStaysOffThem) {
    const scenes::MapLayout& m = scenes::mapLayout();
    for (eng::Vec2 d : m.dots)
        for (size_t i = 0; i < m.buttons.size(); ++i)
            EXPECT_GT(dist(d, m.buttons[i]), scenes::kLevelButtonSize / 2) << "dot on button " << i + 1;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // list.
    for (size_t i = 0; i + 1 < m.buttons.size(); ++i) {
        const eng::Vec2 a = m.buttons[i], b = m.buttons[i + 1];
        int between = 0;
        // A dot counts when it is nearer to both buttons than they are to each other, which lets
        // the path bend. For buttons 300 apart, a dot 150 to the side of the midpoint is about 212
        // from each and counts.
        for (eng::Vec2 d : m.dots)
            if (dist(d, a) < dist(a, b) && dist(d, b) < dist(a, b)) ++between;
        EXPECT_GE(between, 2) << "from " << i + 1 << " to " << i + 2;
    }
}

TEST(MapScene, NoPictureCoversAButton) {
    const scenes::MapLayout& m = scenes::mapLayout();
    // Without pictures the loops below would pass having compared nothing.
    EXPECT_FALSE(m.decorations.empty());
    for (const auto& d : m.decorations)
        for (size_t i = 0; i < m.buttons.size(); ++i) {
            const eng::Vec2 b = m.buttons[i];
            const float half = scenes::kLevelButtonSize / 2;
            // Touching edges are allowed: a picture 300 wide beside a 160 button needs 150 + 80 =
            // 230 between centres.
            const bool clear = std::fabs(d.at.x - b.x) >= d.size.x / 2 + half ||
                               std::fabs(d.at.y - b.y) >= d.size.y / 2 + half;
            EXPECT_TRUE(clear) << d.art << " over button " << i + 1;
        }
}

TEST(MapScene, TheBuiltSceneStartsWithStarsHiddenAndPulsesOff) {
    test::TestWorld tw;
    tw->addScene("Map", scenes::buildMapScene);
    tw->loadSceneNow("Map");  // as built: nothing has started
    eng::GameObject* levels = tw.obj("Canvas/Scroll View/Content/levels");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->children().size(), 80u);
    for (int n = 1; n <= 80; ++n) {
        // Finding each name from 1 to 80 among exactly 80 children rules out gaps, duplicates and
        // strays.
        eng::GameObject* b = levels->child(std::to_string(n));
        ASSERT_NE(b, nullptr) << n;
        const eng::Vec2 size = b->get<eng::RectTransform>()->size();
        EXPECT_GE(std::min(size.x, size.y), 160) << n;
        EXPECT_FALSE(b->child("star")->activeSelf()) << n;
        EXPECT_FALSE(b->child("star_main")->activeSelf()) << n;
        ASSERT_NE(b->child("text"), nullptr) << n;
        EXPECT_NE(b->get<eng::Button>(), nullptr) << n;
        ASSERT_NE(b->get<effects::button_grow>(), nullptr) << n;
        // The pulse must be present but switched off, so that a button doesn't pulse merely
        // because it was built.
        EXPECT_FALSE(b->get<effects::button_grow>()->enabled()) << n;
    }
    EXPECT_NE(tw.obj("click")->get<eng::AudioSource>(), nullptr);
}

}  // namespace
