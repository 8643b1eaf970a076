// Level 1 as it ships, with the pirate's narration, in a null-back-end world, and
// shortcuts to what a player sees of the narration.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "board/operatormath.h"
#include "engine/components.h"
#include "level/game_script.h"
#include "scenes/level_scene.h"
#include "support/test_world.h"
#include "tutorial/typewriter.h"

namespace test {

class NarrationTest : public ::testing::Test {
protected:
    TestWorld tw;
    double start = 0;  // the game time at which the level started

    static constexpr double kFrame = 1.0 / 60.0;

    void open() {
        level::LevelData d;
        d.equation = "3+2";
        d.lines = {1};
        d.time = 60;
        d.narration = true;
        if (!tw->hasScene("1")) tw->addScene("1", [d](eng::World& w) { scenes::buildLevelScene(w, d); });
        tw.loadScene("1");
        start = tw->time().time;
    }
    // Game time since the level started.
    double now() { return tw->time().time - start; }
    // Runs frames until `at` seconds of game time since the start.
    void until(double at) {
        while (now() + 1e-6 < at) tw.frames(1);
    }
    // Runs frames until the condition holds (or `limit` seconds have passed);
    // returns the time since the start at which it held, or -1.
    double when(const std::function<bool()>& holds, double limit = 90) {
        while (!holds()) {
            if (now() > limit) return -1;
            tw.frames(1);
        }
        return now();
    }

    tutorial::Typewriter* narrator() {
        eng::GameObject* o = tw.obj("Narration");
        return o ? o->get<tutorial::Typewriter>() : nullptr;
    }
    level::game_script* gs() { return tw.obj("Main Camera")->get<level::game_script>(); }
    std::string sentence() { return narrator()->DisplayText; }
    std::string typed() { return tw.text("Canvas/cloud/text"); }
    bool cloudShown() {
        auto* img = tw.obj("Canvas/cloud")->get<eng::Image>();
        auto* label = tw.obj("Canvas/cloud/text")->get<eng::Text>();
        EXPECT_EQ(img->enabled(), label->enabled()) << "the cloud and its label show together";
        return tw.active("Canvas/cloud") && img->enabled();
    }
    // Which hands show, as "1" .. "5" in order ("" for none).
    std::string hands() {
        std::string s;
        for (int n = 1; n <= 5; ++n)
            if (tw.active("Canvas/hands/hand" + std::to_string(n))) s += std::to_string(n);
        return s;
    }
    int tileCode() { return tw.obj("Board/line1/left_operator")->get<board::operatormath>()->clickindex; }
};

}  // namespace test
