// Operator tiles: the cycle of a tap, the taps that are ignored, the click sound.
#include "board/operatormath.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/components.h"

namespace test {
namespace {

class Tiles : public BoardTest {
protected:
    // Only the first tile is tapped, so the second line never completes and no
    // tap can win the level (which would make later taps count for nothing).
    void SetUp() override { open("8x3+1", {1, 1}); }
    std::string face() { return tw.obj(tilePath(1))->get<eng::SpriteRenderer>()->sprite; }
    int clicks() { return tw.audio().count("click"); }
};

TEST_F(Tiles, FirstTapGivesPlusThenTheTileCyclesWithoutReturningToNone) {
    ASSERT_EQ(tile(1)->clickindex, 0);
    EXPECT_EQ(face(), "tile_blank");
    const struct {
        int code;
        const char* sprite;
    } after[] = {{1, "tile_plus"},   {2, "tile_minus"}, {3, "tile_multiply"},
                 {4, "tile_divide"}, {1, "tile_plus"},  {2, "tile_minus"}};
    int n = 0;
    for (auto& a : after) {
        ASSERT_TRUE(tw.tap(tilePath(1)));
        ++n;
        EXPECT_EQ(tile(1)->clickindex, a.code) << "after tap " << n;
        EXPECT_EQ(face(), a.sprite) << "after tap " << n;
        EXPECT_EQ(clicks(), n) << "each accepted tap clicks once";
    }
}

TEST_F(Tiles, EveryControllerFlagMakesATapDoNothing) {
    bool level::game_script::*flags[] = {
        &level::game_script::victoryachieved, &level::game_script::gamepausedstatus,
        &level::game_script::shopdisplayed, &level::game_script::challengedisplayed,
        &level::game_script::freezegametime};
    for (auto flag : flags) {
        controller()->*flag = true;
        const int before = clicks();
        ASSERT_TRUE(tw.tap(tilePath(1)));
        EXPECT_EQ(tile(1)->clickindex, 0);
        EXPECT_EQ(face(), "tile_blank");
        EXPECT_EQ(clicks(), before) << "no sound";
        controller()->*flag = false;
    }
    // With every flag cleared the same tile takes taps again.
    ASSERT_TRUE(tw.tap(tilePath(1)));
    EXPECT_EQ(tile(1)->clickindex, 1);
}

TEST_F(Tiles, SoundOffChangesTheOperatorSilently) {
    tw.prefs.setInt("sound", 1);
    ASSERT_TRUE(tw.tap(tilePath(1)));
    EXPECT_EQ(tile(1)->clickindex, 1);
    EXPECT_EQ(face(), "tile_plus");
    EXPECT_EQ(clicks(), 0);
    tw.prefs.setInt("sound", 2);  // anything but 0 is off
    ASSERT_TRUE(tw.tap(tilePath(1)));
    EXPECT_EQ(tile(1)->clickindex, 2);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(Tiles, ACodeOutsideTheRangeClicksButNeverChanges) {
    for (int bad : {-1, 5, 9}) {
        tile(1)->clickindex = bad;
        const int before = clicks();
        ASSERT_TRUE(tw.tap(tilePath(1)));
        ASSERT_TRUE(tw.tap(tilePath(1)));
        EXPECT_EQ(tile(1)->clickindex, bad);
        EXPECT_EQ(face(), "tile_blank");
        EXPECT_EQ(clicks(), before + 2);
    }
}

}  // namespace
}  // namespace test
