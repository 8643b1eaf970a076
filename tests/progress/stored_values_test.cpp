// Stored values outside their range (a hand-edited store, an older version): they
// read as the nearest value inside it, logged once, arithmetic on them saturates,
// and nothing sends the player back to the start. Values inside the range read
// exactly as stored.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "board/operatormath.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "level/game_script.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"

namespace test {
namespace {

int countLogged(const std::string& line) {
    int n = 0;
    for (const std::string& l : eng::logLines()) n += l == line;
    return n;
}

TEST(StoredValues, EachKeyReadsAsTheNearestValueInItsRange) {
    const struct {
        int32_t stored;
        int level, coins;
    } cases[] = {
        {1, 1, 1}, {40, 40, 40}, {80, 80, 80}, {81, 80, 81},    {9999, 80, 9999}, {INT_MAX, 80, INT_MAX},
        {0, 1, 0}, {-1, 1, 0},   {-500, 1, 0}, {INT_MIN, 1, 0}, {500, 80, 500},   {45, 45, 45},
    };
    for (const auto& c : cases) {
        eng::Prefs p;
        p.setInt(progress::kTargetLevelNumber, c.stored);
        p.setInt(progress::kTotalCoins, c.stored);
        EXPECT_EQ(progress::currentLevel(p), c.level) << c.stored;
        EXPECT_EQ(progress::totalCoins(p), c.coins) << c.stored;
        // Reading never writes.
        EXPECT_EQ(p.getInt(progress::kTargetLevelNumber), c.stored);
        EXPECT_EQ(p.getInt(progress::kTotalCoins), c.stored);
    }
}

TEST(StoredValues, AValueReadOutOfRangeIsLoggedOnceUntilItChanges) {
    eng::clearLog();
    eng::Prefs p;
    p.setInt(progress::kTotalCoins, -500);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(progress::totalCoins(p), 0);
    EXPECT_EQ(countLogged("prefs: \"totalcoins\" holds -500, read as 0"), 1);
    p.setInt(progress::kTotalCoins, 35);
    EXPECT_EQ(progress::totalCoins(p), 35);
    p.setInt(progress::kTotalCoins, -5);
    progress::totalCoins(p);
    progress::totalCoins(p);
    EXPECT_EQ(countLogged("prefs: \"totalcoins\" holds -5, read as 0"), 1);
    p.setInt(progress::kTargetLevelNumber, 9999);
    progress::currentLevel(p);
    EXPECT_EQ(countLogged("prefs: \"targetlevelnumber\" holds 9999, read as 80"), 1);
    EXPECT_EQ(eng::logLines().size(), 3u) << "values in range log nothing";
}

// A stored value, an amount added to it and what the sum must be.
struct Sum {
    int32_t stored;
    int64_t delta;
    int32_t after;
};

TEST(StoredValues, SaturatingAddStopsAtTheLimits) {
    const Sum cases[] = {
        {1, 2, 3},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 5, 5, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT64_MAX, INT_MAX},
        {INT_MAX, INT64_MIN, INT_MIN},
        {-10, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progress::saturatingAdd(c.stored, c.delta), c.after) << c.stored << " + " << c.delta;
}

TEST(StoredValues, CoinsNeverWrapAndNeverGoBelowZero) {
    const Sum cases[] = {
        {500, 15, 515}, {500, -50, 450},   {INT_MAX, 15, INT_MAX}, {INT_MAX - 5, 50, INT_MAX},
        {-500, 15, 15}, {INT_MIN, 50, 50}, {30, -50, 0},
    };
    for (const auto& c : cases) {
        eng::Prefs p;
        p.setInt(progress::kTotalCoins, c.stored);
        progress::addCoins(p, c.delta);
        EXPECT_EQ(p.getInt(progress::kTotalCoins), c.after) << c.stored << " + " << c.delta;
    }
}

// One start of the menu from a store holding these values.
struct Store {
    bool withProgress;  // "targetlevelnumber" 12, "totalcoins" 300, music off
    int32_t gamecount;
};

TEST(StoredValues, TheGameCountNeitherOverflowsNorResetsProgress) {
    const struct {
        Store before;
        int32_t countAfterOne, countAfterTwo;
        bool defaults;  // the first-run defaults were written
    } cases[] = {
        {{false, 0}, 1, 2, true},
        {{true, 5}, 6, 7, false},
        {{true, INT_MAX - 1}, INT_MAX, INT_MAX, false},
        {{true, INT_MAX}, INT_MAX, INT_MAX, false},
        // An older version wrapped the count: the menu has run, progress stays.
        {{true, -1}, 2, 3, false},
        {{true, INT_MIN}, 2, 3, false},
        // A negative count and no progress at all: a first run.
        {{false, -7}, 1, 2, true},
    };
    for (const auto& c : cases) {
        eng::Prefs p;
        if (c.before.withProgress) {
            p.setInt(progress::kTargetLevelNumber, 12);
            p.setInt(progress::kTotalCoins, 300);
            p.setInt(progress::kMusic, 1);
        }
        p.setInt(progress::kGameCount, c.before.gamecount);
        progress::firstRunInit(p);
        EXPECT_EQ(p.getInt(progress::kGameCount), c.countAfterOne) << c.before.gamecount;
        progress::firstRunInit(p);
        EXPECT_EQ(p.getInt(progress::kGameCount), c.countAfterTwo) << c.before.gamecount;
        EXPECT_EQ(p.getInt(progress::kTargetLevelNumber), c.defaults ? 1 : 12) << c.before.gamecount;
        EXPECT_EQ(p.getInt(progress::kTotalCoins), c.defaults ? 500 : 300) << c.before.gamecount;
        EXPECT_EQ(p.getInt(progress::kMusic), c.defaults ? 0 : 1) << c.before.gamecount;
    }
}

TEST(StoredValues, AudioChoicesOutsideZeroAndOneStayAsTheyAre) {
    // Any value but 0 means the effects are off; nothing reinterprets it.
    for (int32_t v : {0, 1, 2, -1, INT_MAX, INT_MIN}) {
        eng::Prefs p;
        p.setInt(progress::kSound, v);
        EXPECT_EQ(progress::soundEffectsOn(p), v == 0) << v;
        EXPECT_EQ(p.getInt(progress::kSound), v);
    }
}

// A first win of a one-line level "2+3" with the store as given.
struct WinCase {
    const char* scene;
    int32_t storedLevel, storedCoins;
    int32_t levelAfter, coinsAfter;
    const char* counterBefore;
};

TEST(StoredValues, WinsFromAnOutOfRangeStorePayUnlockAndShowSaneCounts) {
    const WinCase cases[] = {
        // Level 0 or below reads as 1: level 1's win pays 5 and unlocks level 2.
        {"1", 0, 500, 2, 505, "500"},
        {"1", -3, 500, 2, 505, "500"},
        // Far past the last level reads as 80: its win pays 45 and, as at 80,
        // writes no unlock (the stored value stays until the game changes it).
        {"80", 9999, 500, 9999, 545, "500"},
        // A balance at the top stays there instead of wrapping negative.
        {"1", 1, INT_MAX, 2, INT_MAX, "2147483647"},
        // A negative balance shows and counts as 0.
        {"1", 1, -500, 2, 5, "0"},
    };
    for (const auto& c : cases) {
        TestWorld tw;
        tw.prefs.setInt(progress::kTargetLevelNumber, c.storedLevel);
        tw.prefs.setInt(progress::kTotalCoins, c.storedCoins);
        level::LevelData d;
        d.equation = "2+3";
        d.lines = {1};
        d.time = 60;
        tw->addScene(c.scene, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene(c.scene);
        EXPECT_EQ(tw.text("Canvas/Coin_holder/text"), c.counterBefore) << c.scene << " " << c.storedLevel;
        ASSERT_TRUE(tw.tap("Board/line1/left_operator"));  // "+"
        for (int i = 0; i < 600 && !tw.active("Canvas/victorywindow"); ++i) tw.frames(1);
        ASSERT_TRUE(tw.active("Canvas/victorywindow")) << c.scene << " " << c.storedLevel;
        EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), c.levelAfter) << c.storedLevel;
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), c.coinsAfter) << c.storedCoins;
        tw.seconds(6);
        EXPECT_EQ(tw.text("Canvas/Coin_holder/text"), std::to_string(c.coinsAfter)) << c.storedCoins;
    }
}

TEST(StoredValues, ANegativeBalanceBuysNoHint) {
    TestWorld tw;
    tw.prefs.setInt(progress::kTargetLevelNumber, 1);
    tw.prefs.setInt(progress::kTotalCoins, -500);
    level::LevelData d;
    d.equation = "2+3";
    d.lines = {1};
    d.time = 60;
    tw->addScene("1", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
    tw.loadScene("1");
    auto* gs = tw.obj("Main Camera")->get<level::game_script>();
    ASSERT_NE(gs, nullptr);
    gs->tipoption();
    EXPECT_EQ(gs->hintcount, 0);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), -500) << "a refused hint writes nothing";
}

}  // namespace
}  // namespace test
