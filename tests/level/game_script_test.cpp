// The level controller: the level number from the scene's name, the level label,
// the top controls' alignment and the three scene changes.
#include "level/game_script.h"

#include <gtest/gtest.h>

#include "board/operatormath.h"
#include "engine/components.h"
#include "scenes/level_scene.h"
#include "scenes/scenes.h"
#include "support/test_world.h"

namespace test {
namespace {

level::LevelData levelData(const std::string& equation, std::vector<int> lines) {
    level::LevelData d;
    d.equation = equation;
    d.lines = std::move(lines);
    d.time = 75;
    return d;
}

void addLevel(TestWorld& tw, const std::string& name, const level::LevelData& d) {
    tw->addScene(name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
}

level::game_script* controller(TestWorld& tw) { return tw.obj("Main Camera")->get<level::game_script>(); }

TEST(LevelController, TheSceneNameGivesTheLevelItsNumberAndItsNext) {
    const struct {
        const char* scene;
        int level;
        const char* label;
        const char* next;
    } cases[] = {{"12", 12, "Level 12", "13"},
                 {"abc", 0, "Level 0", "1"},
                 {"12a", 0, "Level 0", "1"},
                 {"80", 80, "Level 80", "81"}};
    for (auto& c : cases) {
        TestWorld tw;
        addLevel(tw, c.scene, levelData("2+3", {1}));
        addLevel(tw, c.next, levelData("4x5", {1}));
        tw.loadScene(c.scene);
        level::game_script* gs = controller(tw);
        EXPECT_EQ(gs->levelnumber, c.level) << c.scene;
        EXPECT_EQ(gs->maxlevels, 80);
        EXPECT_EQ(gs->starsacquired, 3);
        EXPECT_TRUE(gs->startcalculations);
        EXPECT_EQ(gs->targetnumber, 5.0f);
        EXPECT_EQ(tw.text("Canvas/ribbon/levelnumber"), c.label) << c.scene;
        EXPECT_EQ(tw.text("Isle/target"), "5");
        gs->loadnextlevel();
        tw.frames(2);
        EXPECT_EQ(tw->activeSceneName(), c.next) << c.scene;
        EXPECT_EQ(controller(tw)->targetnumber, 20.0f) << "the next level's own board";
    }
}

TEST(LevelController, LevelNumbersParseOnlyWholeDecimalNames) {
    const struct {
        const char* name;
        int level;
    } cases[] = {{"1", 1},  {"80", 80}, {"007", 7}, {"", 0},          {" 3", 0},
                 {"3 ", 0}, {"+3", 0},  {"1e2", 0}, {"Main_Menu", 0}, {"99999999999", 0}};
    for (auto& c : cases) EXPECT_EQ(level::levelNumberFromSceneName(c.name), c.level) << '"' << c.name << '"';
}

TEST(LevelController, RestartRebuildsAFreshBoardAtTimeScaleOne) {
    TestWorld tw;
    addLevel(tw, "Main_Menu", levelData("1", {}));
    addLevel(tw, "3", levelData("9+8", {1}));
    tw.loadScene("3");
    ASSERT_TRUE(tw.tap("Board/line1/left_operator"));
    tw.frames(2);
    ASSERT_EQ(tw.text("Board/line1/centre_number/text"), "17");
    eng::GameObject* oldTile = tw.obj("Board/line1/left_operator");
    eng::ObjRef oldRef = oldTile;
    controller(tw)->hintcount = 1;
    controller(tw)->victoryachieved = true;

    tw->setTimeScale(0);
    controller(tw)->restartlevel();
    EXPECT_EQ(tw->timeScale(), 1.0f);
    tw.frames(2);
    EXPECT_EQ(tw->activeSceneName(), "3");
    EXPECT_FALSE(oldRef) << "the old board is gone";
    auto* tile = tw.obj("Board/line1/left_operator")->get<board::operatormath>();
    EXPECT_EQ(tile->clickindex, 0);
    EXPECT_EQ(tw.obj("Board/line1/left_operator")->get<eng::SpriteRenderer>()->sprite, "tile_blank");
    EXPECT_EQ(tw.text("Board/line1/centre_number/text"), "--");
    EXPECT_EQ(controller(tw)->hintcount, 0);
    EXPECT_FALSE(controller(tw)->victoryachieved);
}

TEST(LevelController, MainMenuLoadsAtTimeScaleOne) {
    TestWorld tw;
    addLevel(tw, "Main_Menu", levelData("1", {}));
    addLevel(tw, "5", levelData("10+2", {1}));
    tw.loadScene("5");
    tw->setTimeScale(0);
    controller(tw)->loadmainmenu();
    EXPECT_EQ(tw->timeScale(), 1.0f);
    tw.frames(2);
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
}

TEST(LevelController, NextLevelLeavesTheTimeScaleAlone) {
    TestWorld tw;
    addLevel(tw, "5", levelData("10+2", {1}));
    addLevel(tw, "6", levelData("7x2+4", {1, 1}));
    tw.loadScene("5");
    tw->setTimeScale(0.5f);
    controller(tw)->loadnextlevel();
    tw.frames(2);
    EXPECT_EQ(tw->activeSceneName(), "6");
    EXPECT_EQ(tw->timeScale(), 0.5f);
}

// preparesafearea on a bare canvas: three controls at designed anchored positions.
TEST(LevelController, TopControlsMirrorThePauseButton) {
    const struct {
        eng::Vec2 pause, challenge, coins;     // designed
        eng::Vec2 challengeAfter, coinsAfter;  // aligned
    } cases[] = {
        {{115, -115}, {-115, -285}, {-170, -285}, {-115, -115}, {-170, -285}},
        {{100, -90}, {-300, -400}, {-50, 10}, {-100, -90}, {-50, -400}},
        {{-20, 30}, {0, 0}, {7, 8}, {20, 30}, {7, 0}},
    };
    for (auto& c : cases) {
        TestWorld tw;
        eng::RectTransform *pause = nullptr, *challenge = nullptr, *coins = nullptr;
        tw->build([&] {
            eng::GameObject* canvas = tw->create("Canvas");
            canvas->add<eng::RectTransform>();
            canvas->add<eng::Canvas>();
            auto control = [&](const char* name, eng::Vec2 anchor, eng::Vec2 pos) {
                auto* rt = tw->create(name, canvas)->add<eng::RectTransform>();
                rt->anchorMin = rt->anchorMax = anchor;
                rt->setAnchoredPosition(pos);
                return rt;
            };
            pause = control("Pausebutton", {0, 1}, c.pause);
            challenge = control("challenge", {1, 1}, c.challenge);
            coins = control("Coin_holder", {1, 1}, c.coins);
            tw->create("Main Camera")->add<level::game_script>();
        });
        EXPECT_EQ(challenge->anchoredPosition(), c.challengeAfter);
        EXPECT_EQ(coins->anchoredPosition(), c.coinsAfter);
        EXPECT_EQ(pause->anchoredPosition(), c.pause) << "the pause button stays";
    }
}

TEST(LevelController, TheLevelSceneAlignsItsTopControls) {
    TestWorld tw;
    addLevel(tw, "7", levelData("2x8-5", {1, 1}));
    tw.loadScene("7");
    auto pos = [&](const char* p) { return tw.obj(p)->get<eng::RectTransform>()->anchoredPosition(); };
    const eng::Vec2 pause = pos("Canvas/Pausebutton");
    EXPECT_EQ(pos("Canvas/challenge").x, -pause.x);
    EXPECT_EQ(pos("Canvas/challenge").y, pause.y);
    EXPECT_LT(pos("Canvas/Coin_holder").y, pause.y) << "the coin holder stands under the challenge button";
}

TEST(LevelController, RegisteredScenesOpenOnLevelOneFromTheSplash) {
    level::LevelSet set;
    set.levels = {levelData("3+2", {1}), levelData("7-6", {1})};
    scenes::setLevels(set);
    TestWorld tw;
    scenes::registerAll(*tw);
    EXPECT_TRUE(tw->hasScene("Main_Menu"));
    EXPECT_TRUE(tw->hasScene("Map"));
    EXPECT_TRUE(tw->hasScene("2"));
    EXPECT_FALSE(tw->hasScene("3"));
    tw->loadScene(0);
    tw.seconds(2.1f);
    ASSERT_EQ(tw->activeSceneName(), "Main_Menu");
    // A fresh store's current level is 1; the play button leads there through the map.
    ASSERT_TRUE(tw.tap("Canvas/play"));
    tw.frames(3);
    ASSERT_EQ(tw->activeSceneName(), "Map");
    ASSERT_TRUE(tw.tap("Canvas/Scroll View/Content/levels/1"));
    tw.frames(3);
    EXPECT_EQ(tw->activeSceneName(), "1");
    EXPECT_EQ(tw.text("Isle/target"), "5");
    scenes::setLevels({});
}

}  // namespace
}  // namespace test
