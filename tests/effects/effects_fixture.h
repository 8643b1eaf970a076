// A small scene for the effects: a "Main Camera" whose level controller holds the
// flags (left disabled, so it is only the flags' holder), a "Canvas", and helpers
// that run the clock frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/components.h"
#include "engine/world.h"
#include "level/game_script.h"
#include "support/test_world.h"

namespace test {

class EffectsTest : public ::testing::Test {
protected:
    TestWorld tw;
    level::game_script* gs = nullptr;
    eng::GameObject* canvas = nullptr;

    EffectsTest() {
        tw->build([&] {
            eng::GameObject* cam = tw->create("Main Camera");
            cam->add<eng::Camera>();
            gs = cam->add<level::game_script>();
            gs->setEnabled(false);
            gs->hintspossible = 3;
            canvas = tw->create("Canvas");
            canvas->add<eng::RectTransform>();
            canvas->add<eng::Canvas>();
        });
        tw.frames(1);
    }

    // Builds objects now; their behaviours start in the next frame, whose clock
    // value becomes the zero of since(), runTo() and watchTo().
    void build(const std::function<void()>& fn) {
        tw->build(fn);
        startClock = clock() + test::TestWorld::kFrame;
    }
    double startClock = 0;

    eng::GameObject* ui(const std::string& name, eng::Vec2 pos, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = tw->create(name, parent ? parent : canvas);
        auto* rt = o->add<eng::RectTransform>();
        rt->sizeDelta = {100, 100};
        rt->setAnchoredPosition(pos);
        return o;
    }
    static eng::Vec2 anchored(const eng::GameObject* o) {
        return o->get<eng::RectTransform>()->anchoredPosition();
    }

    double clock() const { return tw.world.time().time; }
    // Scaled seconds since the last build's behaviours started.
    double since() const { return clock() - startClock; }
    // Frames of 1/60 s until since() reaches t (nothing when it already has).
    void runTo(double t) {
        while (since() + 1e-6 < t) tw.frames(1);
    }
    // Runs frames until since() reaches t, calling probe after each.
    void watchTo(double t, const std::function<void()>& probe) {
        while (since() + 1e-6 < t) {
            tw.frames(1);
            probe();
        }
    }
};

}  // namespace test
