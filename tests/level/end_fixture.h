// A level scene built from an equation, its line kinds, its name (which gives its
// level number) and its time allowance, with shortcuts to what the end of a level
// touches: the controller, the last result box, the windows and the coin counter.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/centre_box_val.h"
#include "board/operatormath.h"
#include "engine/components.h"
#include "level/game_script.h"
#include "progress/player_prefs.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"

namespace test {

class EndTest : public ::testing::Test {
protected:
    TestWorld tw;

    void open(const std::string& equation, std::vector<int> kinds, const std::string& name = "1",
              int time = 60) {
        level::LevelData d;
        d.equation = equation;
        d.lines = std::move(kinds);
        d.time = time;
        if (!tw->hasScene(name)) tw->addScene(name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene(name);
    }
    // Progress as the player left it before the level.
    void progress(int targetlevel, int coins, int sound = 0) {
        tw.prefs.setInt(progress::kTargetLevelNumber, targetlevel);
        tw.prefs.setInt(progress::kTotalCoins, coins);
        tw.prefs.setInt(progress::kSound, sound);
    }
    int pref(const char* key) { return tw.prefs.getInt(key); }

    level::game_script* gs() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<level::game_script>() : nullptr;
    }
    static std::string tilePath(int line, bool right = false) {
        return "Board/line" + std::to_string(line) + (right ? "/right_operator" : "/left_operator");
    }
    eng::GameObject* lastBoxObject() {
        for (int n = 5; n >= 1; --n)
            if (eng::GameObject* o = tw.obj("Board/line" + std::to_string(n) + "/centre_number")) return o;
        return nullptr;
    }
    board::centre_box_val* lastBox() {
        eng::GameObject* o = lastBoxObject();
        return o ? o->get<board::centre_box_val>() : nullptr;
    }
    // Taps a tile like a player until it shows the operator code (1 + .. 4 /).
    void choose(int line, int code, bool right = false) {
        for (int i = 0; i < code; ++i) ASSERT_TRUE(tw.tap(tilePath(line, right))) << tilePath(line, right);
    }
    // Runs frames of dt until pred holds; false if it never does within limit frames.
    bool runUntil(const std::function<bool()>& pred, int limit = 2000, float dt = TestWorld::kFrame) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            tw.frames(1, dt);
        }
        return pred();
    }
    bool victoryShown() { return tw.active("Canvas/victorywindow"); }
    // Runs until the victory window has opened and everything after it (stars,
    // coin flight, counter) has settled.
    bool playToTheEnd() {
        if (!runUntil([&] { return victoryShown(); })) return false;
        tw.seconds(6);
        return true;
    }
    std::string counter() { return tw.text("Canvas/Coin_holder/text"); }
};

}  // namespace test
