// Scenes and prefabs: deferred loads, what survives them, builds of prefabs.
#include <gtest/gtest.h>

#include "engine/probe.h"
#include "support/test_world.h"

namespace {

using test::Journal;
using test::Probe;

eng::Routine ticking(int* n) {
    for (;;) {
        co_await eng::NextFrame{};
        ++*n;
    }
}

struct TwoScenes {
    test::TestWorld t;
    Journal j;
    int builds = 0;
    TwoScenes() {
        eng::setLogEcho(false);
        t->addScene("Main_Menu", [&](eng::World& w) {
            ++builds;
            test::addProbe(w, j, "Main Camera");
            test::addProbe(w, j, "menu thing");
        });
        t->addScene("Map", [&](eng::World& w) { test::addProbe(w, j, "Main Camera"); });
    }
};

TEST(Scenes, LoadIsDeferredToTheEndOfTheFrameAndDestroysEverythingNotKept) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::GameObject* music = s.t->create("Audioobject");
    Probe* musicProbe = music->add<Probe>();
    s.t->keepAcrossLoads(music);
    int musicTicks = 0, menuTicks = 0;
    musicProbe->startRoutine(ticking(&musicTicks));
    eng::ObjRef oldCamera = s.t->find("Main Camera");
    s.t->find("menu thing")->get<Probe>()->startRoutine(ticking(&menuTicks));

    // Asked for during a frame: that frame still runs the old scene to its end.
    bool stillThere = false;
    s.t->find("Main Camera")->get<Probe>()->onFrameFn = [&](Probe& self) {
        if (self.frames == 2) {
            self.world().loadScene("Map");
            stillThere = self.world().find("menu thing") != nullptr;
        }
    };
    s.j.clear();
    s.t.frames(1);
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(s.t->activeSceneName(), "Map");
    EXPECT_EQ(s.t->activeSceneIndex(), 1);
    EXPECT_FALSE(oldCamera);
    EXPECT_EQ(s.t->find("menu thing"), nullptr);
    EXPECT_EQ(s.j.count("menu thing.destroy"), 1);
    EXPECT_LT(s.j.indexOf("menu thing.destroy"), s.j.indexOf("Main Camera.create"));
    ASSERT_NE(s.t->find("Audioobject"), nullptr);
    EXPECT_EQ(s.t->find("Audioobject"), music);

    const int menuAtLoad = menuTicks;
    s.t.frames(3);
    EXPECT_EQ(menuTicks, menuAtLoad);  // its routine ended with it
    EXPECT_GE(musicTicks, 4);          // the kept object's goes on
}

TEST(Scenes, ReloadByIndexRebuildsFreshObjects) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::GameObject* cam = s.t->find("Main Camera");
    cam->name = "renamed";
    s.t->loadScene(0);
    s.t.frames(1);
    EXPECT_EQ(s.builds, 2);
    ASSERT_NE(s.t->find("Main Camera"), nullptr);
    EXPECT_EQ(s.t->find("renamed"), nullptr);
    Probe* fresh = s.t->find("Main Camera")->get<Probe>();
    EXPECT_FALSE(fresh->started());  // built at the end of the frame; starts in the next
    s.t.frames(1);
    EXPECT_TRUE(fresh->started());
}

TEST(Scenes, AnImmediateLoadAskedForInsideAFrameWaitsForItsEnd) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    Probe* cam = s.t->find("Main Camera")->get<Probe>();
    bool menuThingStepped = false;
    cam->onFrameFn = [&](Probe& self) { self.world().loadSceneNow("Map"); };
    s.t->find("menu thing")->get<Probe>()->onFrameFn = [&](Probe&) { menuThingStepped = true; };
    s.t.frames(1);
    EXPECT_TRUE(menuThingStepped);  // the frame ran to its end
    EXPECT_EQ(s.t->activeSceneName(), "Map");
    EXPECT_EQ(s.t->find("menu thing"), nullptr);
}

TEST(Scenes, UnknownNamesAndIndexesLogAndLoadNothing) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::clearLog();
    s.t->loadScene("Nowhere");
    s.t->loadScene(7);
    s.t.frames(1);
    EXPECT_EQ(s.t->activeSceneName(), "Main_Menu");
    EXPECT_EQ(s.builds, 1);
    EXPECT_TRUE(test::TestWorld::logged("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_TRUE(test::TestWorld::logged("Scene with build index 7 couldn't be loaded"));
    EXPECT_FALSE(s.t->hasScene("Nowhere"));
    EXPECT_TRUE(s.t->hasScene("Map"));
    EXPECT_EQ(s.t->sceneCount(), 2);
}

TEST(Prefabs, InstantiateBuildsUnderTheParentAndCreatesWhenTheBuildEnds) {
    test::TestWorld t;
    Journal j;
    t->addPrefab("video_coin", [&](eng::World& w, eng::GameObject* parent) {
        eng::GameObject* root = w.create("video_coin", parent);
        test::addProbe(w, j, "coin part", root);
        j.add("prefab built");
        return root;
    });
    eng::GameObject* holder = t->create("holder");
    eng::GameObject* coin = t->instantiate("video_coin", holder);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->parent(), holder);
    EXPECT_EQ(j.events, (std::vector<std::string>{"prefab built", "coin part.create", "coin part.enable"}));
    eng::setLogEcho(false);
    EXPECT_EQ(t->instantiate("nothing"), nullptr);
}

}  // namespace
