// Behaviour lifecycle: creation after the build, starts before the first step,
// disabled and inactive behaviours, activation changes and destruction.
#include <gtest/gtest.h>

#include <optional>

#include "engine/probe.h"
#include "support/test_world.h"

namespace {

using test::addProbe;
using test::Journal;
using test::Probe;
using Events = std::vector<std::string>;

// Creation and enabling go behaviour by behaviour, so A is already enabled when B is created. The
// frame goes phase by phase instead: all starts, then all fixed steps, then all frame steps. A
// behaviour may thus count on the others having started before its first step.
TEST(Lifecycle, SceneCreatesEverythingAfterItsBuilderThenStartsBeforeTheFirstSteps) {
    test::TestWorld t;
    Journal j;
    t->addScene("s", [&](eng::World& w) {
        addProbe(w, j, "A");
        addProbe(w, j, "B");
        j.add("builder done");
    });
    t->loadSceneNow("s");
    EXPECT_EQ(j.events, (Events{"builder done", "A.create", "A.enable", "B.create", "B.enable"}));
    j.clear();
    // The frame is as long as one fixed step; a longer one could run several and a shorter one
    // none, and the exact list below would not hold.
    t.frames(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(j.events, (Events{"A.start", "B.start", "A.fixed", "B.fixed", "A.frame", "B.frame"}));
}

// Both the callback and the id are set after addProbe has returned. Had onCreate run inside the
// add, the callback would not have been there yet and seen would have stayed empty.
TEST(Lifecycle, FieldsSetByTheBuilderAreVisibleInOnCreate) {
    test::TestWorld t;
    Journal j;
    std::string seen;
    t->addScene("s", [&](eng::World& w) {
        Probe* p = addProbe(w, j, "A");
        p->onCreateFn = [&](Probe& self) { seen = self.id; };
        p->id = "set after add";
    });
    t->loadSceneNow("s");
    EXPECT_EQ(seen, "set after add");
}

// Being disabled holds back enabling, starting and stepping, but not creation. Once enabled, the
// behaviour gets its enable call at once and its start with the next frame, ahead of its first
// steps.
TEST(Lifecycle, DisabledInTheSceneIsCreatedButNeitherStartsNorStepsUntilEnabled) {
    test::TestWorld t;
    Journal j;
    Probe* p = nullptr;
    t->addScene("s", [&](eng::World& w) {
        p = addProbe(w, j, "A");
        p->setEnabled(false);
    });
    t->loadSceneNow("s");
    t.frames(5, 0.02f);
    EXPECT_EQ(j.events, (Events{"A.create"}));
    EXPECT_FALSE(p->started());

    p->setEnabled(true);
    EXPECT_EQ(j.events.back(), "A.enable");
    t.frames(1, 0.02f);
    EXPECT_EQ(j.events, (Events{"A.create", "A.enable", "A.start", "A.fixed", "A.frame"}));

    p->setEnabled(false);
    t.frames(3, 0.02f);
    EXPECT_EQ(j.events.back(), "A.disable");
    // One frame from the time it was enabled; the five before and the three after do not count.
    EXPECT_EQ(p->frames, 1);
    EXPECT_EQ(j.count("A.start"), 1);
}

// An inactive object goes further than a disabled behaviour: not even the create call is made. The
// probe is added while the window is still active, so what counts is the state at the end of the
// build. The first activation then creates and enables at once, and the start follows with the
// next frame.
TEST(Lifecycle, ObjectBuiltInactiveCreatesAndStartsWhenFirstActivated) {
    test::TestWorld t;
    Journal j;
    eng::GameObject* window = nullptr;
    t->addScene("s", [&](eng::World& w) {
        window = w.create("window");
        addProbe(w, j, "coin", window);
        window->setActive(false);
    });
    t->loadSceneNow("s");
    t.frames(3, 0.02f);
    EXPECT_TRUE(j.events.empty());
    // The coin itself was not switched off; an inactive parent is enough to hide it from find().
    EXPECT_EQ(t->find("coin"), nullptr);

    window->setActive(true);
    EXPECT_EQ(j.events, (Events{"coin.create", "coin.enable"}));
    t.frames(1, 0.02f);
    EXPECT_EQ(j.events, (Events{"coin.create", "coin.enable", "coin.start", "coin.fixed", "coin.frame"}));
}

// Outside a build, activating an object creates its behaviours on the spot. Inside one that must
// wait, or the probe would be created before the builder had finished setting things up.
TEST(Lifecycle, ActivatingInsideABuildStillWaitsForTheBuildToEnd) {
    test::TestWorld t;
    Journal j;
    t->build([&] {
        eng::GameObject* o = t->create("o");
        o->setActive(false);
        addProbe(*t, j, "A", o);
        o->setActive(true);
        j.add("builder done");
    });
    EXPECT_EQ(j.events, (Events{"builder done", "A.create", "A.enable"}));
}

TEST(Lifecycle, ObjectActivatedDuringAFixedStepStartsBeforeItsOwnFirstStep) {
    test::TestWorld t;
    Journal j;
    eng::GameObject* late = nullptr;
    t->addScene("s", [&](eng::World& w) {
        Probe* a = addProbe(w, j, "A");
        late = &addProbe(w, j, "B")->gameObject();
        late->setActive(false);
        // The step counter is already raised when the callback runs, so 1 means A's first fixed
        // step. B is thus switched on in the middle of a round of fixed steps, after that round's
        // starts are done, and still has to be started before it steps.
        a->onFixed = [&](Probe& self) {
            if (self.fixedSteps == 1) late->setActive(true);
        };
    });
    t->loadSceneNow("s");
    t.frames(1, 0.02f);
    // Fatal, since the order checks below mean little if B never started.
    ASSERT_LT(j.indexOf("B.start"), j.events.size());
    EXPECT_LT(j.indexOf("B.create"), j.indexOf("B.start"));
    EXPECT_LT(j.indexOf("B.start"), j.indexOf("B.fixed"));
    EXPECT_LT(j.indexOf("B.fixed"), j.indexOf("B.frame"));
}

// Nothing here is built as a scene: the behaviours are added straight to existing objects, one
// active and one not. The active one has no frame behind it right after the add, then starts and
// steps with the next frame, while the other is passed over.
TEST(Lifecycle, AddingOutsideABuildCreatesAtOnceOnActiveObjectsOnly) {
    test::TestWorld t;
    eng::GameObject* on = t->create("on");
    eng::GameObject* off = t->create("off");
    off->setActive(false);
    Probe* a = on->add<Probe>();
    Probe* b = off->add<Probe>();
    EXPECT_EQ(a->frames, 0);
    t.frames(1);
    EXPECT_TRUE(a->started());
    EXPECT_EQ(a->frames, 1);
    EXPECT_FALSE(b->started());
    EXPECT_EQ(b->frames, 0);
}

// The tree has C under an active middle object, D under an inactive one and E disabled. Only
// behaviours that had been enabled hear of the change, the parent before its descendants, and they
// hear the reverse when it is undone. Creation and start happen once in a lifetime and are not
// repeated.
TEST(Lifecycle, DeactivatingAParentDisablesTheSubtreeAndReactivatingDoesNotCreateOrStartAgain) {
    test::TestWorld t;
    Journal j;
    eng::GameObject* parent = nullptr;
    t->build([&] {
        parent = &addProbe(*t, j, "P")->gameObject();
        eng::GameObject* mid = t->create("mid", parent);
        addProbe(*t, j, "C", mid);
        eng::GameObject* off = t->create("off", parent);
        addProbe(*t, j, "D", off);
        off->setActive(false);
        addProbe(*t, j, "E", mid)->setEnabled(false);  // disabled: never enabled, so never disabled
    });
    t.frames(1);
    j.clear();
    parent->setActive(false);
    EXPECT_EQ(j.events, (Events{"P.disable", "C.disable"}));
    t.frames(2);
    EXPECT_EQ(j.events.size(), 2u);  // no steps while inactive
    j.clear();
    parent->setActive(true);
    EXPECT_EQ(j.events, (Events{"P.enable", "C.enable"}));
    t.frames(1);
    EXPECT_EQ(j.count("P.start") + j.count("C.start") + j.count("P.create"), 0);
    EXPECT_EQ(j.count("D.create"), 0);  // still under an inactive object
}

// B and C are shut out in the two different ways, B by its own flag and C through its object, and
// neither gets the pause or the resume. The remaining one receives both, in order.
TEST(Lifecycle, AppPauseReachesEnabledBehavioursOfActiveObjectsOnly) {
    test::TestWorld t;
    Journal j;
    Probe *a = nullptr, *b = nullptr, *c = nullptr;
    t->build([&] {
        a = addProbe(*t, j, "A");
        b = addProbe(*t, j, "B");
        c = addProbe(*t, j, "C");
    });
    b->setEnabled(false);
    c->gameObject().setActive(false);
    t->appPause(true);
    t->appPause(false);
    EXPECT_EQ(a->pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(b->pauses.empty());
    EXPECT_TRUE(c->pauses.empty());
}

// Between destroy() and the end of the frame the object is in an in-between state: lookups no
// longer return it, but handles still reach it and it is still in memory. The mark covers its
// child too, which find() skips as well.
TEST(Destroy, IsDeferredButLookupsSkipTheObjectAtOnceAndHandlesReadNoneAfterTheFrame) {
    test::TestWorld t;
    Journal j;
    eng::GameObject* music = nullptr;
    t->build([&] {
        music = &addProbe(*t, j, "Audioobject")->gameObject();
        addProbe(*t, j, "child", music);
    });
    eng::GameObject* dup = nullptr;
    // Built after the first one, so find() would return the older object if it did not skip what
    // is marked for destruction.
    t->build([&] { dup = &addProbe(*t, j, "Audioobject")->gameObject(); });
    t.frames(1);
    // The handles are taken before the destroy call, one for the object, one for its child and one
    // for a component, as all three must notice the end on their own.
    eng::ObjRef ref = music;
    eng::ObjRef childRef = music->child("child");
    eng::CompRef<Probe> probeRef = music->get<Probe>();

    t->destroy(music);
    EXPECT_EQ(t->find("Audioobject"), dup);  // the survivor, in the same frame
    EXPECT_EQ(t->find("child"), nullptr);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(music->markedForDestroy());
    j.clear();
    t.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_EQ(j.count("Audioobject.disable"), 1);
    EXPECT_EQ(j.count("Audioobject.destroy"), 1);
    EXPECT_EQ(j.count("child.destroy"), 1);
    EXPECT_EQ(j.count("child.frame"), 0);  // marked objects take no steps
    // A new object in the freed slot is not the old one.
    eng::GameObject* fresh = t->create("fresh");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(eng::ObjRef(fresh));
}

// The probe on D is disabled, so it gets a destroy call with no disable before it: disable is the
// counterpart of enable and goes out only where that happened. The parent P stays alive and still
// takes its frame step before anything below it is torn down.
TEST(Destroy, RunsAtTheFrameEndParentBeforeChildDisableBeforeDestroy) {
    test::TestWorld t;
    Journal j;
    eng::GameObject *root = nullptr, *mid = nullptr;
    t->build([&] {
        root = &addProbe(*t, j, "P")->gameObject();
        mid = &addProbe(*t, j, "C", root)->gameObject();
        addProbe(*t, j, "D", mid)->setEnabled(false);
    });
    t.frames(1);
    j.clear();
    eng::ObjRef midRef = mid;
    t->destroy(mid);
    EXPECT_EQ(root->child("C"), nullptr);  // child lookups skip it at once
    EXPECT_EQ(t->findPath("P/C/D"), nullptr);
    EXPECT_EQ(root->children().size(), 1u);  // but it is still there until the frame ends
    EXPECT_TRUE(j.events.empty());
    t.frames(1);
    EXPECT_EQ(j.only("C."), (Events{"C.disable", "C.destroy"}));
    EXPECT_EQ(j.only("D."), (Events{"D.destroy"}));           // created but never enabled
    EXPECT_LT(j.indexOf("P.frame"), j.indexOf("C.disable"));  // after the frame's own steps
    EXPECT_LT(j.indexOf("C.destroy"), j.indexOf("D.destroy"));
    EXPECT_FALSE(midRef);
    EXPECT_TRUE(root->children().empty());
    // There is no handle on D, so the full list of objects is what shows that it went along with
    // its parent.
    EXPECT_EQ(t->allObjects(), (std::vector<eng::GameObject*>{root}));
}

// Covers two ways of joining too late: an object moved under the parent after the destroy call,
// and one created under it from onDisable, while the destruction is already running. If either
// were left out, it would outlive its parent.
TEST(Destroy, ObjectsJoiningAnObjectMarkedForDestroyGoWithIt) {
    test::TestWorld t;
    Journal j;
    Probe* p = nullptr;
    t->build([&] { p = addProbe(*t, j, "P"); });
    eng::ObjRef late;
    p->onDisableFn = [&](Probe& self) {
        late = self.world().create("made in onDisable", &self.gameObject());
    };
    eng::GameObject* moved = t->create("moved");
    eng::ObjRef movedRef = moved;
    t->destroy(&p->gameObject());
    moved->setParent(&p->gameObject());
    // The mark is passed on by setParent itself, before the frame ends, so lookups can skip the
    // moved object from here on.
    EXPECT_TRUE(moved->markedForDestroy());
    t.frames(1);
    EXPECT_FALSE(movedRef);
    EXPECT_FALSE(late);
    EXPECT_TRUE(t->allObjects().empty());
}

TEST(Destroy, AHandleKeptPastTheEndOfItsWorldReadsNone) {
    // A class-wide field may hold a handle from one world into the next (one test
    // after another); the next world may even sit at the same address.
    std::optional<test::TestWorld> t;
    t.emplace();
    eng::CompRef<Probe> kept = (*t)->create("Audioobject")->add<Probe>();
    eng::ObjRef keptObj = &kept->gameObject();
    ASSERT_TRUE(kept);
    t.reset();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(keptObj);
    t.emplace();
    (*t)->create("Audioobject")->add<Probe>();
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_FALSE(keptObj);
}

// Freeing a before c is made may let c take over its place in memory, but the serial must not go
// back with it: c still ranks after b, which lets serials stand for the order of creation.
TEST(Destroy, SerialsFollowCreationOrder) {
    test::TestWorld t;
    eng::GameObject* a = t->create("a");
    eng::GameObject* b = t->create("b");
    t->destroy(a);
    t.frames(1);
    eng::GameObject* c = t->create("c");
    EXPECT_LT(b->serial(), c->serial());
}

// One question to the world and the object it should give. The expected text is compared with the
// full path, not the bare name, since several objects in the test share a name.
struct LookupCase {
    const char* what;
    std::function<eng::GameObject*(eng::World&)> lookup;
    const char* expectName;  // nullptr: nothing found
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }  // not its padding bytes

class Lookups : public ::testing::TestWithParam<LookupCase> {};

// Canvas (active) / window (inactive) / ok (active under an inactive parent);
// Canvas / bar (active, tag "bar"); a second, inactive root also named "Canvas".
TEST_P(Lookups, SeeActiveObjectsOrChildrenAsDocumented) {
    test::TestWorld t;
    t->build([&] {
        eng::GameObject* ghost = t->create("Canvas");
        t->create("window", ghost);
        ghost->setActive(false);
        eng::GameObject* canvas = t->create("Canvas");
        eng::GameObject* window = t->create("window", canvas);
        t->create("ok", window)->tag = "btn";
        window->setActive(false);
        eng::GameObject* bar = t->create("bar", canvas);
        bar->tag = "bar";
        t->create("ok", bar)->tag = "btn";
    });
    const LookupCase& c = GetParam();
    eng::GameObject* found = c.lookup(*t);
    if (!c.expectName) {
        EXPECT_EQ(found, nullptr) << c.what;
    } else {
        // Fatal, because the next check reads the path through this pointer.
        ASSERT_NE(found, nullptr) << c.what;
        EXPECT_EQ(found->path(), c.expectName) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Lookups,
    ::testing::Values(
        LookupCase{"find skips inactive", [](eng::World& w) { return w.find("window"); }, nullptr},
        LookupCase{"find sees the active one", [](eng::World& w) { return w.find("ok"); }, "Canvas/bar/ok"},
        LookupCase{"find by tag", [](eng::World& w) { return w.findWithTag("btn"); }, "Canvas/bar/ok"},
        LookupCase{"path finds inactive", [](eng::World& w) { return w.findPath("Canvas/window/ok"); },
                   "Canvas/window/ok"},
        LookupCase{"child finds inactive", [](eng::World& w) { return w.find("Canvas")->child("window/ok"); },
                   "Canvas/window/ok"},
        LookupCase{"missing path", [](eng::World& w) { return w.findPath("Canvas/nope/ok"); }, nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The older Canvas is inactive and has a window of its own, so both paths could be answered from
// either root. The active root wins as long as there is one; when both are inactive, the one
// created first is returned.
TEST(Lookups, PathPrefersAnActiveRootWhenNamesRepeat) {
    test::TestWorld t;
    eng::GameObject* ghost = t->create("Canvas");
    t->create("window", ghost);
    ghost->setActive(false);
    eng::GameObject* live = t->create("Canvas");
    eng::GameObject* window = t->create("window", live);
    EXPECT_EQ(t->findPath("Canvas"), live);
    EXPECT_EQ(t->findPath("Canvas/window"), window);
    live->setActive(false);
    EXPECT_EQ(t->findPath("Canvas"), ghost);  // inactive roots are found too
}

TEST(Lookups, FindAllWithTagIsInCreationOrderAndActiveOnly) {
    test::TestWorld t;
    eng::GameObject* a = t->create("a");
    eng::GameObject* b = t->create("b");
    eng::GameObject* c = t->create("c");
    a->tag = b->tag = c->tag = "tile";
    b->setActive(false);
    EXPECT_EQ(t->findAllWithTag("tile"), (std::vector<eng::GameObject*>{a, c}));
    // No frame runs before the second search, so the object is left out from the moment it is
    // marked, not from when it is freed.
    t->destroy(c);
    EXPECT_EQ(t->findAllWithTag("tile"), (std::vector<eng::GameObject*>{a}));
}

// find() keeps its last answers between changes; whatever changes the answer
// (switching on or off, destroying, creating, moving under another parent,
// renaming) is seen at once, asked again and again as behaviours do every frame.
TEST(Lookups, FindFollowsEveryChangeWhileAskedRepeatedly) {
    test::TestWorld t;
    eng::GameObject* first = t->create("Main Camera");
    eng::GameObject* second = t->create("Main Camera");
    eng::GameObject* off = t->create("off");
    off->setActive(false);
    // Asks four times in a row: the first answer may have to be worked out anew after a change,
    // and the three repeats must agree with it.
    const auto asked = [&](const char* name) {
        eng::GameObject* o = t->find(name);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(t->find(name), o) << "the same question, another answer";
        return o;
    };
    EXPECT_EQ(asked("Main Camera"), first);
    first->setActive(false);
    EXPECT_EQ(asked("Main Camera"), second);
    first->setActive(true);
    EXPECT_EQ(asked("Main Camera"), first);
    // The camera's own switch stays on; what makes it inactive is the parent it moved to. An
    // answer kept from before has to notice that too.
    first->setParent(off);
    EXPECT_EQ(asked("Main Camera"), second) << "under an inactive parent";
    // The name is assigned directly, with no call on the world, so the next find() has to see for
    // itself that its kept answer no longer fits.
    second->name = "old camera";
    EXPECT_EQ(asked("Main Camera"), nullptr);
    eng::GameObject* third = t->create("Main Camera");
    EXPECT_EQ(asked("Main Camera"), third);
    t->destroy(third);
    EXPECT_EQ(asked("Main Camera"), nullptr);
    first->setParent(nullptr);
    EXPECT_EQ(asked("Main Camera"), first);
    t.frames(1);  // the destroyed object is freed
    EXPECT_EQ(asked("Main Camera"), first);
    EXPECT_EQ(asked("old camera"), second);
}

}  // namespace
