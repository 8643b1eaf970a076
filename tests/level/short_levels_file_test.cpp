// A levels file shorter than the shipped one: its last level ends the game the way
// level 80 does ("Game Completed!!", no next level, the current level stays, the
// star shower), and the levels before it unlock the next as usual.
#include <gtest/gtest.h>

#include <string>

#include "engine/components.h"
#include "level/levels_file.h"
#include "scenes/level_scene.h"
#include "scenes/scenes.h"
#include "level/end_fixture.h"

namespace test {
namespace {

class ShortLevelsFile : public EndTest {
protected:
    // Twelve one-line levels "2+3", loaded as the game loads its file.
    ShortLevelsFile() {
        std::string json = R"({"levels": [)";
        for (int n = 1; n <= 12; ++n)
            json += std::string(n > 1 ? "," : "") + R"({"equation": "2+3", "lines": [1], "time": 60})";
        json += "]}";
        scenes::setLevels(level::parseLevels(json, "short.json"));
    }
    ~ShortLevelsFile() override { scenes::setLevels({}); }

    void winLevel(int n) {
        const std::string name = std::to_string(n);
        if (!tw->hasScene(name)) tw->addScene(name, [n](eng::World& w) { scenes::buildLevelScene(w, n); });
        tw.loadScene(name);
        choose(1, 1);
    }
};

TEST_F(ShortLevelsFile, ItsLastLevelCompletesTheGame) {
    const struct {
        int level;
        int targetAfter;
        bool last;
    } cases[] = {{12, 12, true}, {11, 12, false}};
    for (auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        progress(c.level, 500);
        winLevel(c.level);
        ASSERT_TRUE(playToTheEnd());
        EXPECT_EQ(gs()->maxlevels, 12);
        EXPECT_EQ(pref(progress::kTargetLevelNumber), c.targetAfter);
        EXPECT_EQ(pref(progress::kTotalCoins), 500 + 5 + 5 * (c.level / 10)) << "a first win pays as always";
        EXPECT_EQ(tw.obj("Canvas/victorywindow/next")->get<eng::Button>()->interactable, !c.last);
        EXPECT_EQ(tw.text("Canvas/victorywindow/completed") == "Game Completed!!", c.last);
        eng::GameObject* particles = tw.obj("Main Camera")->child("star_particles");
        EXPECT_EQ(particles != nullptr && particles->activeInHierarchy(), c.last);
    }
}

TEST_F(ShortLevelsFile, WithoutAFileTheLastLevelIsTheShippedEightieth) {
    scenes::setLevels({});
    EXPECT_EQ(scenes::levelCount(), level::kMaxLevels);
    progress(12, 500);
    open("2+3", {1}, "12");
    EXPECT_EQ(gs()->maxlevels, 80);
}

}  // namespace
}  // namespace test
