// The composition root both programs share: levels, world wiring, first scene.
#include "app/game_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/null_services.h"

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

}  // namespace
