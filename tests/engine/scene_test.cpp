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

// Scenes are numbered in the order they are added: Main_Menu is 0 and Map is 1. Both build a Main
// Camera, so finding one by name does not show that it survived a load. The builders refer to this
// fixture's members, so it must stay where it was made.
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
    // A reference to this exact object; a lookup by name after the load would find Map's camera
    // instead.
    eng::ObjRef oldCamera = s.t->find("Main Camera");
    s.t->find("menu thing")->get<Probe>()->startRoutine(ticking(&menuTicks));

    // Asked for during a frame: that frame still runs the old scene to its end.
    bool stillThere = false;
    // The load helper has run the camera's first frame, so the next frame is its second. The
    // request is only recorded there, so the lookup right after it still finds the old scene's
    // object.
    s.t->find("Main Camera")->get<Probe>()->onFrameFn = [&](Probe& self) {
        if (self.frames == 2) {
            self.world().loadScene("Map");
            stillThere = self.world().find("menu thing") != nullptr;
        }
    };
    // Main_Menu's own "Main Camera.create" must go, or indexOf would return that earlier entry and
    // the order check below would fail.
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

    // Sampled after the load, so the three frames that follow would show a leftover routine. The
    // music counter runs in those three and in the loading frame, which makes at least 4.
    const int menuAtLoad = menuTicks;
    s.t.frames(3);
    EXPECT_EQ(menuTicks, menuAtLoad);  // its routine ended with it
    EXPECT_GE(musicTicks, 4);          // the kept object's goes on
}

TEST(Scenes, ReloadByIndexRebuildsEveryObjectAndKeepsOnlyKeptObjectsAndPrefs) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::GameObject* kept = s.t->create("Audioobject");
    s.t->keepAcrossLoads(kept);
    Probe* cam = s.t->find("Main Camera")->get<Probe>();
    // These changes mark the old camera: a reload that reused it would keep the new name or
    // position, while a rebuilt one has neither.
    cam->gameObject().name = "renamed";
    cam->gameObject().localPosition = {3, 3, 0};
    int oldCalls = 0, oldTicks = 0;
    cam->invokeRepeating([&] { ++oldCalls; }, 0.05f, 0.05f);
    cam->startRoutine(ticking(&oldTicks));
    s.t->find("menu thing")->setActive(false);
    s.t.prefs.setInt("totalcoins", 70);
    std::vector<eng::ObjRef> old;
    for (eng::GameObject* o : s.t->allObjects())
        if (o != kept) old.emplace_back(o);
    const size_t countBefore = s.t->allObjects().size();

    s.t->loadScene(0);
    s.t.frames(1);
    EXPECT_EQ(s.builds, 2);
    for (const eng::ObjRef& r : old) EXPECT_FALSE(r);
    EXPECT_EQ(s.t->allObjects().size(), countBefore);  // the scene's objects again, and the kept one
    EXPECT_EQ(s.t->find("Audioobject"), kept);
    EXPECT_EQ(s.t->find("renamed"), nullptr);
    ASSERT_NE(s.t->find("menu thing"), nullptr);  // active again, as built
    Probe* fresh = s.t->find("Main Camera")->get<Probe>();
    EXPECT_EQ(fresh->gameObject().localPosition, (eng::Vec3{}));
    EXPECT_FALSE(fresh->started());  // built at the end of the frame; starts in the next
    EXPECT_EQ(s.t.prefs.getInt("totalcoins"), 70);
    // The loading frame may still have run the old call and routine, so the counts are taken after
    // it. Ten frames of 1/60 s span three periods of 0.05 s, enough for a survivor to show.
    const int calls = oldCalls, ticks = oldTicks;
    s.t.frames(10);
    EXPECT_TRUE(fresh->started());
    EXPECT_EQ(oldCalls, calls);
    EXPECT_EQ(oldTicks, ticks);
}

// The music object's keeper: it keeps itself across loads, and a copy that finds a
// live instance destroys itself as it is created.
class Keeper : public eng::Behaviour {
public:
    // Static, so it carries over from one world to the next in the same process; a test that uses
    // Keeper clears it first.
    static inline eng::CompRef<Keeper> instance;
    void onCreate() override {
        world().keepAcrossLoads(&gameObject());
        // A copy returns before the assignment below, so instance goes on naming the first keeper.
        if (instance) {
            world().destroy(&gameObject());
            return;
        }
        instance = this;
    }
};

TEST(Scenes, AMusicCopyThatDestroysItselfIsNeverFoundAndNeverSounds) {
    test::TestWorld t;
    Journal j;
    Keeper::instance = {};
    std::vector<eng::GameObject*> found;  // what the settings find when they start
    t->addScene("Main_Menu", [&](eng::World& w) {
        eng::GameObject* music = w.create("Audioobject");
        auto* src = music->add<eng::AudioSource>();  // before the keeper: it must still not play
        src->clip = "menu music";
        src->loop = true;
        src->playOnCreate = true;
        music->add<Keeper>();
        test::addProbe(w, j, "settings")->onStartFn = [&](Probe& self) {
            found.push_back(self.world().find("Audioobject"));
        };
    });
    t->addScene("Map", [](eng::World& w) { w.create("map"); });
    t.loadScene("Main_Menu");
    ASSERT_EQ(found.size(), 1u);
    eng::GameObject* music = found[0];
    ASSERT_NE(music, nullptr);
    // Each round ends with a fresh build of Main_Menu, whose music object is a copy of one still
    // alive. The first of its two frames performs the load at its end; the second lets settings
    // start and record what it finds, so found grows from 1 to 3.
    for (int round = 0; round < 2; ++round) {
        t->loadScene("Map");
        t.frames(1);
        t->loadScene("Main_Menu");
        t.frames(2);
    }
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], music);
    EXPECT_EQ(found[2], music);
    int copies = 0;
    // Walks all objects, since find returns a single one and could not show a leftover copy.
    for (eng::GameObject* o : t->allObjects()) copies += o->name == "Audioobject";
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(t.audio().count("menu music"), 1);  // started once, never restarted by a copy
    EXPECT_TRUE(music->get<eng::AudioSource>()->isPlaying());
}

TEST(Scenes, AnImmediateLoadAskedForInsideAFrameWaitsForItsEnd) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    Probe* cam = s.t->find("Main Camera")->get<Probe>();
    bool menuThingStepped = false;
    cam->onFrameFn = [&](Probe& self) { self.world().loadSceneNow("Map"); };
    // menu thing was added after the camera, so a load carried out on the spot could remove it
    // before its turn in this frame.
    s.t->find("menu thing")->get<Probe>()->onFrameFn = [&](Probe&) { menuThingStepped = true; };
    s.t.frames(1);
    EXPECT_TRUE(menuThingStepped);  // the frame ran to its end
    EXPECT_EQ(s.t->activeSceneName(), "Map");
    EXPECT_EQ(s.t->find("menu thing"), nullptr);
}

TEST(Scenes, AnImmediateLoadAskedForByAClickWaitsForTheNextFrameEnd) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::GameObject* canvas = test::makeCanvas(*s.t);
    int clicks = 0;
    eng::Button* play = test::makeButton(*s.t, "play", canvas, {0, 0}, {300, 100}, &clicks);
    bool buttonAlive = false;
    play->addListener([&] { s.t->loadSceneNow("Map"); });
    const eng::ObjRef playRef = &play->gameObject();
    play->addListener([&] { buttonAlive = static_cast<bool>(playRef); });
    eng::Vec2 c;
    ASSERT_TRUE(s.t->screenCentre(&play->gameObject(), c));
    // Sent straight to the world between frames; the tap helper would run frames of its own and
    // carry out the load before the checks.
    s.t->pointerDown(c);
    s.t->pointerUp(c);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(buttonAlive);  // the listeners after the loading one still run on a live scene
    EXPECT_EQ(s.t->activeSceneName(), "Main_Menu");
    s.t.frames(1);
    EXPECT_EQ(s.t->activeSceneName(), "Map");
}

TEST(Scenes, UnknownNamesAndIndexesLogAndLoadNothing) {
    TwoScenes s;
    s.t.loadScene("Main_Menu");
    eng::clearLog();
    s.t->loadScene("Nowhere");
    s.t->loadScene(7);
    s.t.frames(1);
    EXPECT_EQ(s.t->activeSceneName(), "Main_Menu");
    // Neither bad request disturbs the running scene: a single build means Main_Menu was not even
    // reloaded.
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
        // addProbe hands over the journal after add returns, so the create entry gets written only
        // because onCreate waits for the build to end.
        test::addProbe(w, j, "coin part", root)->logSteps = false;
        j.add("prefab built");
        return root;
    });
    t->addPrefab("loose", [&](eng::World& w, eng::GameObject*) {
        eng::GameObject* root = w.create("loose");  // left for instantiate to parent
        Probe* part = test::addProbe(w, j, "loose part", root);
        part->logSteps = false;
        part->onCreateFn = [&](Probe& self) {
            // self's parent is root and root's parent is holder. This runs in onCreate, so
            // instantiate has to attach root before it lets the create callbacks go; otherwise
            // there would be no second parent to name.
            j.add(self.gameObject().parent()->parent()->name + " is the parent at create");
        };
        return root;
    });
    eng::GameObject* holder = t->create("holder");
    eng::GameObject* coin = t->instantiate("video_coin", holder);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->parent(), holder);
    EXPECT_EQ(j.events, (std::vector<std::string>{"prefab built", "coin part.create", "coin part.enable"}));
    j.clear();
    eng::GameObject* loose = t->instantiate("loose", holder);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->parent(), holder);
    EXPECT_EQ(j.events, (std::vector<std::string>{"loose part.create", "holder is the parent at create",
                                                  "loose part.enable"}));
    // Under an inactive parent its creation waits for the parent's activation.
    t.frames(1);
    // The frame above lets pending onStart calls run, and their entries are cleared here so they
    // cannot mix with the next checks.
    j.clear();
    eng::GameObject* closed = t->create("closed window");
    closed->setActive(false);
    t->instantiate("video_coin", closed);
    t.frames(2);
    EXPECT_EQ(j.events, (std::vector<std::string>{"prefab built"}));
    // Activation itself delivers create and enable; no frame runs before the check.
    closed->setActive(true);
    EXPECT_EQ(j.events, (std::vector<std::string>{"prefab built", "coin part.create", "coin part.enable"}));
    eng::setLogEcho(false);
    EXPECT_EQ(t->instantiate("nothing"), nullptr);
}

}  // namespace
