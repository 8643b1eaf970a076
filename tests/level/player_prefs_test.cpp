// The first-run initialisation the menu runs at every start.
#include "progress/player_prefs.h"

#include <gtest/gtest.h>

#include "engine/prefs.h"

namespace test {
namespace {

TEST(PlayerPrefs, FirstStartWritesTheDefaultsOnce) {
    eng::Prefs p;
    progress::firstRunInit(p);
    EXPECT_EQ(p.getInt("targetlevelnumber"), 1);
    EXPECT_EQ(p.getInt("totalcoins"), 500);
    EXPECT_EQ(p.getInt("music"), 0);
    EXPECT_EQ(p.getInt("sound"), 0);
    EXPECT_EQ(p.getInt("gamecount"), 1);
    EXPECT_TRUE(p.has("music") && p.has("sound")) << "the audio choices are written, not just absent";
}

TEST(PlayerPrefs, LaterStartsOnlyCountEvenAfterTheBalanceChanged) {
    eng::Prefs p;
    progress::firstRunInit(p);
    // The player spends every coin, reaches level 9 and turns the sound off.
    p.setInt("totalcoins", 0);
    p.setInt("targetlevelnumber", 9);
    p.setInt("sound", 1);
    progress::firstRunInit(p);
    EXPECT_EQ(p.getInt("gamecount"), 2);
    EXPECT_EQ(p.getInt("totalcoins"), 0);
    EXPECT_EQ(p.getInt("targetlevelnumber"), 9);
    EXPECT_EQ(p.getInt("sound"), 1);
    EXPECT_EQ(p.getInt("music"), 0);
    progress::firstRunInit(p);
    EXPECT_EQ(p.getInt("gamecount"), 3);
    EXPECT_EQ(p.getInt("totalcoins"), 0);
}

}  // namespace
}  // namespace test
