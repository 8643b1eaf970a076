// A level scene on the null back end with the hand-driven ad SDK in the world's
// services, and shortcuts to the controller and the windows.
#pragma once

#include <string>
#include <vector>

#include "engine/components.h"
#include "level/game_script.h"
#include "progress/player_prefs.h"
#include "rewards/menu_animation.h"
#include "scenes/level_scene.h"
#include "support/ads_world_test.h"

namespace test {

class LevelTest : public AdsWorldTest {
protected:
    LevelTest() {
        tw.prefs.setInt(progress::kTotalCoins, 500);
        tw.prefs.setInt(progress::kTargetLevelNumber, 1);
        tw.prefs.setInt(progress::kMusic, 0);
        tw.prefs.setInt(progress::kSound, 0);
    }

    // Registers a level scene `name` (its name gives the level number) and opens it;
    // opened again, it starts afresh (the first registration's board stays).
    void open(const std::string& equation = "2+3", std::vector<int> kinds = {1},
              const std::string& name = "5") {
        level::LevelData d;
        d.equation = equation;
        d.lines = std::move(kinds);
        d.time = 600;
        if (!tw->hasScene(name)) tw->addScene(name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw->setTimeScale(1);  // as a level's own scene changes leave it
        tw.loadScene(name);
    }

    level::game_script* gs() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<level::game_script>() : nullptr;
    }
    bool shown(const std::string& path) { return tw.active(path); }
};

}  // namespace test
