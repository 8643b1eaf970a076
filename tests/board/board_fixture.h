// A level scene built from an equation and its line kinds, with the null back end,
// and shortcuts to the board's objects by their scene paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/centre_box_val.h"
#include "board/operatormath.h"
#include "level/game_script.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"

namespace test {

class BoardTest : public ::testing::Test {
protected:
    TestWorld tw;

    // Builds and opens a level scene named `name` (its name gives the level number).
    void open(const std::string& equation, std::vector<int> kinds, const std::string& name = "1") {
        level::LevelData d;
        d.equation = equation;
        d.lines = std::move(kinds);
        d.time = 60;
        tw->addScene(name, [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene(name);
    }

    static std::string line(int n) { return "Board/line" + std::to_string(n); }
    static std::string tilePath(int n, bool right = false) {
        return line(n) + (right ? "/right_operator" : "/left_operator");
    }
    board::operatormath* tile(int n, bool right = false) {
        eng::GameObject* o = tw.obj(tilePath(n, right));
        return o ? o->get<board::operatormath>() : nullptr;
    }
    board::centre_box_val* box(int n) {
        eng::GameObject* o = tw.obj(line(n) + "/centre_number");
        return o ? o->get<board::centre_box_val>() : nullptr;
    }
    std::string result(int n) { return tw.text(line(n) + "/centre_number/text"); }
    std::string cloud(int n) { return tw.text(line(n) + "/cloud/text"); }
    bool cloudShown(int n) { return tw.active(line(n) + "/cloud"); }
    level::game_script* controller() {
        eng::GameObject* cam = tw.obj("Main Camera");
        return cam ? cam->get<level::game_script>() : nullptr;
    }
    // Taps a tile like a player until it shows the operator code (1 + .. 4 /).
    void choose(int n, int code, bool right = false) {
        ASSERT_NE(tile(n, right), nullptr) << tilePath(n, right);
        for (int i = 0; i < code; ++i) ASSERT_TRUE(tw.tap(tilePath(n, right))) << tilePath(n, right);
        ASSERT_EQ(tile(n, right)->clickindex, code);
    }
};

}  // namespace test
