// The pieces of an item around a covered box: together they hold every pixel of
// the item that is not covered, each once, and nothing else.
#include "render/visible_parts.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using render::Box;

bool inside(const Box& b, int x, int y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }

TEST(VisibleParts, TileWhatIsLeft) {
    std::mt19937 rng(3);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int cut = 0;
    for (int round = 0; round < 400; ++round) {
        const Box bounds{pick(0, 10), pick(0, 10), pick(0, 30), pick(0, 30)};
        const Box hidden{pick(-5, 25), pick(-5, 25), pick(-5, 35), pick(-5, 35)};
        Box parts[4];
        const int n = render::visibleParts(bounds, hidden, parts);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 4);
        cut += n > 1;
        for (int y = -6; y < 36; ++y) {
            for (int x = -6; x < 36; ++x) {
                int in = 0;
                for (int k = 0; k < n; ++k) in += inside(parts[k], x, y);
                const bool want = inside(bounds, x, y) && !inside(hidden, x, y);
                ASSERT_EQ(in, want ? 1 : 0) << "round " << round << " pixel " << x << "," << y;
            }
        }
    }
    EXPECT_GT(cut, 20);  // the rounds do cut boxes into pieces
}

}  // namespace
