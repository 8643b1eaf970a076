// The composition root both programs share: levels, world wiring, first scene.
#include "app/game_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/null_services.h"
#include "scenes/scenes.h"

namespace {

std::string shippedLevels() { return std::string(OI_SOURCE_DIR) + "/assets/levels.json"; }

TEST(GameSetup, LevelsLoadOrSayWhyNot) {
    app::Options opt;
    EXPECT_EQ(app::loadLevels(opt, shippedLevels()), "");
    opt.levels = std::string(OI_SOURCE_DIR) + "/tests/level/data/broken.json";
    const std::string broken = app::loadLevels(opt, shippedLevels());
    EXPECT_NE(broken.find("broken.json"), std::string::npos) << broken;
    opt.levels = std::string(OI_SOURCE_DIR) + "/no-such-levels.json";
    const std::string missing = app::loadLevels(opt, shippedLevels());
    EXPECT_NE(missing.find("no-such-levels.json"), std::string::npos) << missing;
    opt.levels.clear();
    EXPECT_EQ(app::loadLevels(opt, shippedLevels()), "");  // leaves the shipped ones in place
}

TEST(GameSetup, TheWorldStartsInTheSceneAskedForWithItsSeedAndSize) {
    ASSERT_EQ(app::loadLevels(app::Options{}, shippedLevels()), "");
    struct Case {
        std::string scene;
        bool starts;
    };
    for (const Case& c : {Case{"Map", true}, Case{"3", true}, Case{"Nowhere", false}}) {
        SCOPED_TRACE(c.scene);
        eng::clearLog();
        app::Options opt;
        opt.scene = c.scene;
        opt.seed = 7;
        opt.width = 300;
        opt.height = 600;
        eng::NullServices devices;  // before the world, which they outlive
        eng::Prefs prefs;
        eng::World world;
        ASSERT_EQ(app::startWorld(world, opt, devices.services(), prefs), c.starts);
        const auto lines = eng::logLines();
        const bool complained =
            std::find(lines.begin(), lines.end(), "Unknown scene: " + c.scene) != lines.end();
        EXPECT_EQ(complained, !c.starts);
        if (!c.starts) continue;
        EXPECT_EQ(world.activeSceneName(), c.scene);
        EXPECT_EQ(&world.prefs(), &prefs);
        EXPECT_EQ(world.screenWidth(), 300);
    }
}

TEST(GameSetup, TheSeedAskedForMakesTheSameDraws) {
    ASSERT_EQ(app::loadLevels(app::Options{}, shippedLevels()), "");
    app::Options opt;
    opt.scene = "Map";
    opt.seed = 7;
    uint32_t draws[2];
    for (uint32_t& d : draws) {
        eng::NullServices devices;
        eng::Prefs prefs;
        eng::World world;
        ASSERT_TRUE(app::startWorld(world, opt, devices.services(), prefs));
        d = world.random().next() ^ world.random().next();
    }
    EXPECT_EQ(draws[0], draws[1]);
}

std::vector<std::string> sceneNames(const eng::World& world) {
    std::vector<std::string> names;
    for (int i = 0; i < world.sceneCount(); ++i) names.push_back(world.sceneName(i));
    return names;
}

TEST(GameSetup, OnlyAStartAtTheSplashIsTakenInTwoSteps) {
    struct Case {
        std::string scene, script;
        bool atSplash;
    };
    for (const Case& c :
         {Case{"", "", true}, Case{"Map", "", false}, Case{"", "a.txt", false}, Case{"Splash", "", false}}) {
        app::Options opt;
        opt.scene = c.scene;
        opt.script = c.script;
        EXPECT_EQ(app::startsAtSplash(opt), c.atSplash) << c.scene << " " << c.script;
    }
}

TEST(GameSetup, TheTwoStepStartEndsAsTheWholeStartDoes) {
    app::Options opt;
    opt.seed = 11;
    opt.width = 320;
    opt.height = 640;
    std::vector<std::string> whole;
    uint32_t wholeDraw = 0;
    size_t levelCount = 0;
    {
        ASSERT_EQ(app::loadLevels(opt, shippedLevels()), "");
        levelCount = scenes::levels().levels.size();
        eng::NullServices devices;
        eng::Prefs prefs;
        eng::World world;
        ASSERT_TRUE(app::startWorld(world, opt, devices.services(), prefs));
        whole = sceneNames(world);
        wholeDraw = world.random().next();
    }
    // The first step has no levels to lean on: none loaded yet.
    scenes::setLevels({});
    eng::NullServices devices;
    eng::Prefs prefs;
    eng::World world;
    app::startAtSplash(world, opt, devices.services(), prefs);
    EXPECT_EQ(world.activeSceneName(), scenes::kSplash);
    EXPECT_EQ(sceneNames(world), std::vector<std::string>{scenes::kSplash});
    EXPECT_EQ(world.screenWidth(), 320);
    EXPECT_EQ(&world.prefs(), &prefs);
    world.step(1.0f / 60);
    app::RestOfStart rest(world, opt, shippedLevels());
    int steps = 1;
    while (rest.step()) {
        // Nothing after the splash is there before the levels are in.
        EXPECT_EQ(world.sceneCount(), 1);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(rest.step());
    EXPECT_EQ(rest.error(), "");
    EXPECT_EQ(scenes::levels().levels.size(), levelCount);
    EXPECT_EQ(sceneNames(world), whole);
    EXPECT_EQ(world.activeSceneName(), scenes::kSplash);
    // The same seed: the splash's first frame draws nothing from it.
    EXPECT_EQ(world.random().next(), wholeDraw);
}

TEST(GameSetup, ALevelsFileThatFailsLateSaysWhyAndAddsNoScenes) {
    // A file that cannot be read, one whose JSON is broken and one whose JSON
    // reads but a level does not check: each stops the steps where it fails.
    struct Case {
        std::string file;
        int steps;
    };
    const std::string data = std::string(OI_SOURCE_DIR) + "/tests/level/data/";
    for (const Case& c : {Case{std::string(OI_SOURCE_DIR) + "/no-such-levels.json", 1},
                          Case{data + "broken.json", 1}, Case{data + "kind_3.json", 2}}) {
        SCOPED_TRACE(c.file);
        app::Options opt;
        opt.seed = 3;
        opt.levels = c.file;
        const std::string expected = app::loadLevels(opt, shippedLevels());
        ASSERT_NE(expected, "");
        eng::NullServices devices;
        eng::Prefs prefs;
        eng::World world;
        app::startAtSplash(world, opt, devices.services(), prefs);
        app::RestOfStart rest(world, opt, shippedLevels());
        int steps = 1;
        while (rest.step()) ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(rest.error(), expected);
        EXPECT_EQ(sceneNames(world), std::vector<std::string>{scenes::kSplash});
    }
}

}  // namespace
