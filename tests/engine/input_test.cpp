// Taps: interface hit tests (blocking, scale, clipping), button clicks, colliders,
// scroll views; and what the drawing list shows.
#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/probe.h"
#include "support/test_world.h"

namespace {

using test::makeButton;
using test::makeCanvas;
using test::makeRect;

// The centre comes back in world units, the same ones the pointer calls take. An object without a
// centre fails the test under its own name, but EXPECT does not stop it, so the caller goes on
// with c as it stood before the call.
eng::Vec2 centreOf(test::TestWorld& t, const eng::GameObject* o) {
    eng::Vec2 c;
    EXPECT_TRUE(t->screenCentre(o, c)) << o->name;
    return c;
}

// Two buttons of 400 by 200 reference units, one above the other: A covers heights 200 to 400 and
// B covers -400 to -200, so the middle of the screen belongs to neither. The buttons count into
// clicksA and clicksB through their addresses, so a copy of this struct would leave its buttons
// counting in the original.
struct Buttons {
    test::TestWorld t;
    eng::GameObject* canvas;
    int clicksA = 0, clicksB = 0;
    eng::Button *a, *b;
    Buttons() {
        canvas = makeCanvas(*t);
        a = makeButton(*t, "A", canvas, {0, 300}, {400, 200}, &clicksA);
        b = makeButton(*t, "B", canvas, {0, -300}, {400, 200}, &clicksB);
        t.frames(1);
    }
};

// One press and release, and the clicks each button should have counted afterwards.
struct PressCase {
    const char* name;
    const char* down;  // "A", "B" or "" for empty space
    const char* up;
    // Applied to A alone; B keeps its default in each case.
    bool interactable;
    int expectA, expectB;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// PressCase.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }  // not its padding bytes

// The parameterised tests register under the prefix "Engine/", so the plain TEST that also names
// its suite Clicks is a separate suite and does not use this fixture.
class Clicks : public ::testing::TestWithParam<PressCase> {};

// The press and the release each get a frame of their own, so a click counted too early shows up
// between them. "slide on" and "slide across" tell apart a click that needs the press and the
// release on one button from a click that looks at the release alone.
TEST_P(Clicks, HappenOnReleaseOverThePressedButtonOnly) {
    Buttons f;
    const PressCase& c = GetParam();
    f.a->interactable = c.interactable;
    // An empty name gives a point 2.5 world units to the right at height 0. The buttons reach 200
    // reference units sideways, about 1.04 world units, so the point misses both of them.
    auto at = [&](const char* which) {
        return *which ? centreOf(f.t, f.t->find(which)) : eng::Vec2{2.5f, 0};
    };
    f.t->pointerDown(at(c.down));
    f.t.frames(1);
    EXPECT_EQ(f.clicksA + f.clicksB, 0) << c.name << ": nothing on the press itself";
    f.t->pointerUp(at(c.up));
    f.t.frames(1);
    EXPECT_EQ(f.clicksA, c.expectA) << c.name;
    EXPECT_EQ(f.clicksB, c.expectB) << c.name;
    // Holds in each case, also when the release was elsewhere or the press was never on A: a
    // release leaves no button held down.
    EXPECT_FALSE(f.a->pressed());
}

INSTANTIATE_TEST_SUITE_P(Engine, Clicks,
                         ::testing::Values(PressCase{"tap", "A", "A", true, 1, 0},
                                           PressCase{"slide off", "A", "", true, 0, 0},
                                           PressCase{"slide on", "", "A", true, 0, 0},
                                           PressCase{"slide across", "A", "B", true, 0, 0},
                                           PressCase{"not interactable", "A", "A", false, 0, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A pressed button and one that is not interactable both darken to 0.75, but only the second also
// fades, to an alpha of 0.6. No frame runs between the press and the list, so the colour has to
// follow the button's state at the moment the list is built.
TEST(Clicks, APressedButtonIsDrawnDarker) {
    Buttons f;
    f.t->pointerDown(centreOf(f.t, f.t->find("A")));
    EXPECT_TRUE(f.a->pressed());
    f.b->interactable = false;
    // Counts the matching items, since the checks in the loop would pass unseen if neither button
    // were in the list.
    int seen = 0;
    for (auto& it : eng::buildDrawList(*f.t).items) {
        if (it.object == f.t->find("A")) {
            ++seen;
            EXPECT_FLOAT_EQ(it.color.r, 0.75f);
            EXPECT_FLOAT_EQ(it.color.a, 1.0f);
        } else if (it.object == f.t->find("B")) {
            ++seen;
            EXPECT_FLOAT_EQ(it.color.g, 0.75f);
            EXPECT_FLOAT_EQ(it.color.a, 0.6f);
        }
    }
    EXPECT_EQ(seen, 2);
}

// What lies over button A, and whether a tap at A's centre still reaches it. The raycast field is
// read only when overlayImage is set.
struct BlockCase {
    const char* name;
    bool overlayImage;
    bool raycast;
    float windowScale;
    bool expectClick;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }  // not its padding bytes

class Blocking : public ::testing::TestWithParam<BlockCase> {};

// A window over button A: a dark full-screen overlay (drawn later, so on top).
TEST_P(Blocking, OverlaysBlockUnlessDecorativeAndScaleZeroTakesNothing) {
    // The window is made after both buttons under the same canvas, and its 1080 by 1920 units
    // cover the two of them. Without that order it would not lie on top and the blocking case
    // would prove nothing.
    Buttons f;
    const BlockCase& c = GetParam();
    eng::GameObject* window = makeRect(*f.t, "window", f.canvas, {0, 0}, {1080, 1920});
    window->localScale = {c.windowScale, c.windowScale, 1};
    if (c.overlayImage) window->add<eng::Image>()->raycastTarget = c.raycast;
    // Each case carries this text, so the decorative overlay and the case with no image would both
    // fail if a text could take a tap.
    window->add<eng::Text>()->text = "texts never block";
    eng::GameObject* btnA = f.t->find("A");
    // The tap goes to a point and not to a named object, so whatever lies on top at that point
    // gets it. The point comes from A's own centre, which the window's scale does not change.
    const eng::Vec2 p = centreOf(f.t, btnA);
    f.t.tapAt(p);
    EXPECT_EQ(f.clicksA, c.expectClick ? 1 : 0) << c.name;
    // Checks the object that was hit as well as the click: a lost click alone would not show that
    // the window was what took it.
    EXPECT_EQ(f.t->hitTest(p), c.expectClick ? btnA : window) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Engine, Blocking,
                         ::testing::Values(BlockCase{.name = "overlay blocks",
                                                     .overlayImage = true,
                                                     .raycast = true,
                                                     .windowScale = 1,
                                                     .expectClick = false},
                                           BlockCase{.name = "decorative overlay",
                                                     .overlayImage = true,
                                                     .raycast = false,
                                                     .windowScale = 1,
                                                     .expectClick = true},
                                           BlockCase{.name = "no image",
                                                     .overlayImage = false,
                                                     .raycast = false,
                                                     .windowScale = 1,
                                                     .expectClick = true},
                                           BlockCase{.name = "overlay at scale 0",
                                                     .overlayImage = true,
                                                     .raycast = true,
                                                     .windowScale = 0,
                                                     .expectClick = true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The same button is tried in three states of its window: scale 0, full size and inactive. The tap
// that works in the middle shows that the path and the layout are right, so the refusals before
// and after it come from the window's state.
TEST(Blocking, AButtonInAWindowAtScaleZeroCannotBeTappedOrSeen) {
    test::TestWorld t;
    eng::GameObject* canvas = makeCanvas(*t);
    eng::GameObject* window = makeRect(*t, "window", canvas, {0, 0}, {800, 800});
    int clicks = 0;
    makeButton(*t, "ok", window, {0, 0}, {200, 100}, &clicks);
    window->localScale = {0, 0, 1};
    EXPECT_FALSE(t.tap("Canvas/window/ok"));
    // The button's centre is exactly at this point, so a rect shrunk to nothing is not hit even at
    // its very middle.
    EXPECT_EQ(t->hitTest({0, 0}), nullptr);
    for (auto& it : eng::buildDrawList(*t).items) EXPECT_NE(it.object->name, "ok");
    window->localScale = {1, 1, 1};
    EXPECT_TRUE(t.tap("Canvas/window/ok"));
    EXPECT_EQ(clicks, 1);
    window->setActive(false);
    EXPECT_FALSE(t.tap("Canvas/window/ok"));
    EXPECT_EQ(clicks, 1);
}

// The scale acts along the bar's own axes, before the turn: 800 by 100 becomes 400 by 100 and then
// stands 100 wide and 400 tall. It therefore reaches 200 units up and 50 sideways. Scaling after
// the turn would leave it 800 tall, and the point at 250 would hit.
TEST(Blocking, RotatedAndScaledRectsAreHitWhereTheyAreDrawn) {
    test::TestWorld t;
    eng::GameObject* canvas = makeCanvas(*t);
    int clicks = 0;
    eng::Button* b = makeButton(*t, "bar", canvas, {0, 0}, {800, 100}, &clicks);
    eng::GameObject* bar = &b->gameObject();
    bar->localRotation = 90;  // now tall and thin
    bar->localScale = {0.5f, 1, 1};
    const float ref = eng::kWorldPerRef;
    EXPECT_EQ(t->hitTest({0, 150 * ref}), bar);      // inside: 400 ref tall once rotated and scaled
    EXPECT_EQ(t->hitTest({0, 250 * ref}), nullptr);  // beyond its scaled length
    EXPECT_EQ(t->hitTest({150 * ref, 0}), nullptr);  // beside it
}

// Colliders: world objects that take taps when the interface does not.
TEST(Colliders, TheTopmostEnabledColliderGetsTheTap) {
    test::TestWorld t;
    test::Journal j;
    test::Probe *low = nullptr, *high = nullptr, *early = nullptr, *later = nullptr, *off = nullptr;
    t->build([&] {
        early = test::addProbe(*t, j, "early");
        early->gameObject().add<eng::Collider>()->size = {2, 2};
        early->gameObject().localPosition = {3, 0, 0};
        low = test::addProbe(*t, j, "low");
        low->gameObject().add<eng::Collider>()->size = {2, 2};
        high = test::addProbe(*t, j, "high");
        high->gameObject().add<eng::Collider>()->size = {2, 2};
        // The collider has no order of its own here; the sprite renderer on the same object lifts
        // it above low.
        high->gameObject().add<eng::SpriteRenderer>()->sortingOrder = 5;
        later = test::addProbe(*t, j, "later");
        later->gameObject().add<eng::Collider>()->size = {2, 2};
        later->gameObject().localPosition = {3, 0, 0};
        // Made last at this place, so it would win the tie against later if a disabled collider
        // were still considered.
        off = test::addProbe(*t, j, "off");
        off->gameObject().add<eng::Collider>()->size = {2, 2};
        off->gameObject().localPosition = {3, 0, 0};
    });
    off->gameObject().get<eng::Collider>()->setEnabled(false);
    t.frames(1);
    t.tapAt({0.5f, 0.5f});
    EXPECT_EQ(high->taps, 1);
    EXPECT_EQ(low->taps, 0);
    t.tapAt({3, 0});
    EXPECT_EQ(later->taps, 1);  // a tie goes to the later object
    EXPECT_EQ(early->taps, 0);
    EXPECT_EQ(off->taps, 0);
    // With high inactive the same point falls through to low, which shows that low was reachable
    // all along and was merely covered before.
    high->gameObject().setActive(false);
    t.tapAt({0.5f, 0.5f});
    EXPECT_EQ(low->taps, 1);
    // A panel of the interface over the collider takes the tap instead.
    eng::GameObject* canvas = makeCanvas(*t);
    // 400 reference units are about 2.08 world units, so the panel reaches about 1.04 from the
    // origin and covers the point at 0.5. High is still inactive, so without the panel low would
    // count a second tap.
    makeRect(*t, "panel", canvas, {0, 0}, {400, 400})->add<eng::Image>();
    t.tapAt({0.5f, 0.5f});
    EXPECT_EQ(low->taps, 1);
}

// A 2 by 1 collider at scale 2 is 4 by 2, and the quarter turn stands it upright: it reaches 2 up
// and 1 sideways. Without the turn the two answers at 1.9 would be swapped. At scale 0 not even
// its centre is hit.
TEST(Colliders, FollowScaleAndRotation) {
    test::TestWorld t;
    eng::GameObject* o = t->create("tile");
    o->add<eng::Collider>()->size = {2, 1};
    o->localRotation = 90;
    o->localScale = {2, 2, 1};
    EXPECT_EQ(t->hitTest({0, 1.9f}), o);
    EXPECT_EQ(t->hitTest({1.9f, 0}), nullptr);
    o->localScale = {0, 0, 1};
    EXPECT_EQ(t->hitTest({0, 0}), nullptr);
}

// A 1000 by 1000 viewport over content 3000 tall, which leaves 2000 reference units to scroll. The
// button level1 starts 200 above the view's centre; level9 starts 2300 below it and comes to 300
// below it at the far end, where it is fully in view.
struct Scroller {
    test::TestWorld t;
    eng::GameObject *view, *content;
    eng::ScrollView* sv;
    int clicks = 0;
    Scroller() {
        eng::GameObject* canvas = makeCanvas(*t);
        view = makeRect(*t, "view", canvas, {0, 0}, {1000, 1000});
        view->add<eng::Image>();
        content = t->create("content", view);
        auto* rt = content->add<eng::RectTransform>();
        // Anchors and pivot both sit at the top centre, so the content's anchored y is the
        // distance scrolled: 0 with its top at the view's top, 2000 with its bottom at the view's
        // bottom. Tests that write or read anchored positions count on this.
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {1000, 3000};
        rt->setAnchoredPosition({0, 0});
        // Offsets from the content's centre, which starts 1000 below the view's centre.
        makeButton(*t, "level1", content, {0, 1200}, {300, 300}, &clicks);   // in view at the start
        makeButton(*t, "level9", content, {0, -1300}, {300, 300}, &clicks);  // far below the view
        sv = view->add<eng::ScrollView>();
        sv->content = content;
        t.frames(1);
    }
};

// A quick flick up from level 1: 150 reference units in five frames.
void flick(Scroller& s) {
    const eng::Vec2 start = centreOf(s.t, s.t->find("level1"));
    s.t->pointerDown(start);
    for (int i = 1; i <= 5; ++i) {
        s.t->pointerMove({start.x, start.y + 30.0f * i * eng::kWorldPerRef});
        s.t.frames(1);
    }
    s.t->pointerUp({start.x, start.y + 150 * eng::kWorldPerRef});
}

// Follows one press from under the drag threshold to a drag, then a second drag far beyond the
// end. The pointer calls take effect at once: dragging, the cancelled press and the new position
// are all checked before the next frame.
TEST(ScrollViews, ADragMovesTheContentCancelsThePressAndStopsAtTheEnds) {
    Scroller s;
    EXPECT_FLOAT_EQ(s.sv->verticalNormalizedPosition(), 1);
    const eng::Vec2 start = centreOf(s.t, s.t->find("level1"));
    const float ref = eng::kWorldPerRef;
    s.t->pointerDown(start);
    s.t->pointerMove({start.x, start.y + 10 * ref});  // under the drag threshold
    EXPECT_TRUE(s.t->find("level1")->get<eng::Button>()->pressed());
    s.t->pointerMove({start.x, start.y + 500 * ref});
    EXPECT_TRUE(s.sv->dragging());
    EXPECT_FALSE(s.t->find("level1")->get<eng::Button>()->pressed());
    // The content follows the whole 500 units of the pointer, with nothing taken off for the
    // threshold: 500 of 2000 scrolled gives 0.75.
    EXPECT_NEAR(s.sv->verticalNormalizedPosition(), 1 - 500.0f / 2000, 1e-3);
    s.t->pointerUp({start.x, start.y + 500 * ref});
    s.t.frames(1);
    // The content moved along with the pointer, so the release is still over level1. Only the
    // cancelled press keeps this from being a click.
    EXPECT_EQ(s.clicks, 0);
    // Dragged far past the end, it gives way only a little, and springs back to the
    // bottom of the content once let go.
    s.t->pointerDown(start);
    // About 1500 units are left below, so a pull of 4000 runs well past the end. The overscroll
    // must be above zero, or the content would have stopped dead, and under maxOverscroll however
    // far the pull goes.
    s.t->pointerMove({start.x, start.y + 4000 * ref});
    EXPECT_GT(s.sv->motion().overscroll(), 0);
    EXPECT_LT(s.sv->motion().overscroll(), s.sv->motion().maxOverscroll);
    s.t->pointerUp({start.x, start.y + 4000 * ref});
    s.t.seconds(1);
    EXPECT_NEAR(s.sv->verticalNormalizedPosition(), 0, 1e-3);
    // Writing the position moves the content as well: back at 1, the anchored y is 0 again.
    s.sv->setVerticalNormalizedPosition(1);
    EXPECT_NEAR(s.content->get<eng::RectTransform>()->anchoredPosition().y, 0, 1e-2);
}

// The item of a button outside the viewport is in the drawing list with a clip rectangle that does
// not hold its centre, so hiding it is left to the clip. Hit testing must respect the same bounds,
// or an unseen button could be tapped.
TEST(ScrollViews, ContentOutsideTheViewportIsClippedAndUntappable) {
    Scroller s;
    // Stays false if level9 has no item at all, so the test cannot pass on a loop that matched
    // nothing.
    bool clipped = false;
    for (auto& it : eng::buildDrawList(*s.t).items)
        if (it.object == s.t->find("level9")) {
            clipped = it.hasClip;
            EXPECT_FALSE(it.clip.contains(it.centre));
        }
    EXPECT_TRUE(clipped);
    eng::Vec2 c = centreOf(s.t, s.t->find("level9"));
    EXPECT_EQ(s.t->hitTest(c), nullptr);
    // The content rises by 2000 and level9 goes from 2300 below the view's centre to 300 below it.
    // The same button can then be tapped, so the miss before came from the viewport alone.
    s.sv->setVerticalNormalizedPosition(0);
    EXPECT_TRUE(s.t.tap("Canvas/view/content/level9"));
    EXPECT_EQ(s.clicks, 1);
}

// Ten moves of 40 units stay well inside the 2000 that can be scrolled, so the coasting is not cut
// short by an end at the start. A positive velocity means the content is moving up.
TEST(ScrollViews, AFlingCoastsAndSlowsDown) {
    Scroller s;
    const eng::Vec2 start = centreOf(s.t, s.t->find("level1"));
    const float ref = eng::kWorldPerRef;
    s.t->pointerDown(start);
    for (int i = 1; i <= 10; ++i) {
        s.t->pointerMove({start.x, start.y + 40.0f * i * ref});
        s.t.frames(1);
    }
    s.t->pointerUp({start.x, start.y + 400 * ref});
    const float v0 = s.sv->velocity();
    EXPECT_GT(v0, 0);
    const float y0 = s.content->localPosition.y;
    s.t.frames(10);
    EXPECT_GT(s.content->localPosition.y, y0);
    EXPECT_LT(s.sv->velocity(), v0);
    s.t.frames(600);
    // Exactly zero, not merely small: the slowing down has to come to a full stop instead of
    // creeping on for ever.
    EXPECT_EQ(s.sv->velocity(), 0);
}

// A press moved by a given distance in a view of a given scale, and whether it should still count
// as a tap. The cases put the limit above 20 and at no more than 30 reference units.
struct SlopCase {
    const char* name;
    float viewScale;
    float moveRef;  // how far the pointer moves, in reference units of the screen
    bool taps;
};
void PrintTo(const SlopCase& c, std::ostream* os) { *os << c.name; }

class TapOrDrag : public ::testing::TestWithParam<SlopCase> {};

// The slop is measured on the screen, whatever the viewport's own scale.
TEST_P(TapOrDrag, AStillPressTapsAndAPressThatTurnsIntoADragNever) {
    const SlopCase& c = GetParam();
    Scroller s;
    s.view->localScale = {c.viewScale, c.viewScale, 1};
    s.t.frames(1);
    const eng::Vec2 at = centreOf(s.t, s.t->find("level1"));
    const float y0 = s.content->position().y;
    s.t->pointerDown(at);
    s.t.frames(1);
    const eng::Vec2 to{at.x, at.y + c.moveRef * eng::kWorldPerRef};
    s.t->pointerMove(to);
    EXPECT_EQ(s.sv->dragging(), !c.taps);
    // A drag of 30 reference units is 0.15625 world units at every view scale. At scale 2 the
    // content must therefore move 15 of its own units, or it would run ahead of the pointer.
    const float followed = c.taps ? 0 : c.moveRef * eng::kWorldPerRef;  // 1:1 once dragging
    EXPECT_NEAR(s.content->position().y, y0 + followed, 1e-4);
    s.t.frames(1);
    s.t->pointerUp(to);
    s.t.frames(1);
    EXPECT_EQ(s.clicks, c.taps ? 1 : 0);
    EXPECT_FALSE(s.sv->dragging());
}

// These names have no spaces, so they can serve as test names directly. The other case tables in
// these tests use phrases with spaces, which gtest does not accept in a name, and go by their
// index instead.
INSTANTIATE_TEST_SUITE_P(Presses, TapOrDrag,
                         ::testing::Values(SlopCase{"still", 1, 0, true}, SlopCase{"wobble", 1, 20, true},
                                           SlopCase{"wobble_on_a_big_view", 2, 20, true},
                                           SlopCase{"drag", 1, 30, false},
                                           SlopCase{"drag_on_a_big_view", 2, 30, false},
                                           SlopCase{"drag_on_a_small_view", 0.5f, 30, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A press that catches moving content is spent on stopping it. The button lies right under the
// pointer and the pointer does not move, so nothing but the earlier motion keeps the release from
// clicking.
TEST(ScrollViews, APressOnFlingingContentStopsItAndTapsNothing) {
    Scroller s;
    flick(s);
    s.t.frames(2);
    // Fatal on purpose: if the content were already at rest, the rest of the test would be about
    // an ordinary tap.
    ASSERT_GT(s.sv->velocity(), 1000);
    const eng::Vec2 c = centreOf(s.t, s.t->find("level1"));
    s.t->pointerDown(c);
    EXPECT_EQ(s.sv->velocity(), 0);
    s.t.frames(1);
    s.t->pointerUp(c);
    s.t.frames(1);
    // The counter runs from the start of the test, so this also covers the release that ended the
    // flick.
    EXPECT_EQ(s.clicks, 0);
    // At rest, the next tap lands.
    EXPECT_TRUE(s.t.tap("Canvas/view/content/level1"));
    EXPECT_EQ(s.clicks, 1);
}

// The time scale is zero before the drag begins, so both measuring the drag's speed and coasting
// after it have to run on time that the pause does not stop.
TEST(ScrollViews, AFlingGoesOnWhileTheGameIsPaused) {
    Scroller s;
    s.t->setTimeScale(0);
    flick(s);
    const float y = s.content->position().y;
    s.t.frames(5);
    EXPECT_GT(s.content->position().y, y);
}

TEST(ScrollViews, TheWheelScrollsTheViewUnderThePointerOnly) {
    Scroller s;
    // Starting halfway leaves 1000 units on both sides, so the first steps in either direction
    // stay clear of the ends.
    s.sv->setVerticalNormalizedPosition(0.5f);
    s.t.frames(1);
    const float y = s.content->position().y;
    const float step = s.sv->wheelStep * eng::kWorldPerRef;
    s.t->pointerWheel({0, 0}, 1);  // towards the top: the content moves down
    EXPECT_NEAR(s.content->position().y, y - step, 1e-4);
    s.t->pointerWheel({0, 0}, -0.5f);  // a touchpad's half notch
    EXPECT_NEAR(s.content->position().y, y - step / 2, 1e-4);
    // The viewport's top edge is 500 reference units up, about 2.6 world units. A height of 4.9 is
    // outside it, yet still within a screen 10 world units tall.
    s.t->pointerWheel({0, 4.9f}, 3);  // outside the viewport
    EXPECT_NEAR(s.content->position().y, y - step / 2, 1e-4);
    s.t->pointerWheel({0, 0}, 100);
    EXPECT_FLOAT_EQ(s.sv->verticalNormalizedPosition(), 1) << "the wheel stops at the ends";
}

// The anchored y may rest anywhere from 0 to 2000. A write of 700 is therefore left alone, while
// -300 is outside and gets pulled back.
TEST(ScrollViews, APositionWrittenFromOutsideStandsForTheFrameThenTheEndsApply) {
    Scroller s;
    auto* rt = s.content->get<eng::RectTransform>();
    // Within the ends it stands for good.
    rt->setAnchoredPosition({0, 700});
    s.t.frames(30);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 700);
    // Past the top end (content pulled down) it stands for the frame of the write,
    // and springs back from the next.
    rt->setAnchoredPosition({0, -300});
    s.t.frames(1);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -300);
    s.t.frames(1);
    EXPECT_GT(rt->anchoredPosition().y, -300);
    s.t.seconds(1);
    // The content has to be back at the top before the flick below, because level1 is in view
    // there; at 700 it would lie above the viewport.
    EXPECT_NEAR(rt->anchoredPosition().y, 0, 1e-2);
    // A write during a fling stops it.
    flick(s);
    s.t.frames(1);
    rt->setAnchoredPosition({0, 1000});
    s.t.frames(30);
    // Thirty frames on, the value is still exactly the one written, so neither the old speed nor a
    // spring has touched it since.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 1000);
    EXPECT_EQ(s.sv->velocity(), 0);
}

// The sprites are created out of order, so creation order alone cannot give the expected list.
// Front and middle share order 3 and fall back to creation order, while the zero-width sprite and
// the disabled one leave no item.
TEST(DrawList, WorldItemsBySortingOrderThenCreationThenTheInterface) {
    test::TestWorld t;
    eng::GameObject* cam = t->create("Main Camera");
    cam->add<eng::Camera>()->background = eng::Color::hex(0x102030);
    cam->localPosition = {1, 2, -10};
    // The name serves both as the object's name and as its sprite, so the list can be checked by
    // name. The renderer is returned for the cases that still have to change its object or switch
    // it off.
    auto sprite = [&](const char* n, int order) {
        auto* sr = t->create(n)->add<eng::SpriteRenderer>();
        sr->sortingOrder = order;
        sr->sprite = n;
        return sr;
    };
    sprite("front", 3);
    sprite("back", 0);
    sprite("middle", 3)->gameObject().localScale = {2, 0.5f, 1};
    sprite("flat", 1)->gameObject().localScale = {0, 1, 1};
    sprite("hidden", 2)->setEnabled(false);
    eng::GameObject* label = t->create("label");
    label->add<eng::WorldText>()->text = "7";
    eng::GameObject* canvas = makeCanvas(*t);
    makeRect(*t, "panel", canvas, {0, 0}, {540, 960})->add<eng::Image>();
    auto* txt = makeRect(*t, "title", canvas, {0, 0}, {200, 100})->add<eng::Text>();
    txt->fontSize = 96;

    // Built without running a frame: the list reflects the world as it stands at the call.
    const eng::DrawList dl = eng::buildDrawList(*t);
    std::vector<std::string> names;
    for (auto& it : dl.items) names.push_back(it.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"back", "front", "middle", "label", "panel", "title"}));
    EXPECT_EQ(dl.background, eng::Color::hex(0x102030));
    EXPECT_EQ(dl.cameraCentre, (eng::Vec2{1, 2}));
    EXPECT_FLOAT_EQ(dl.viewHeight, 10);
    EXPECT_EQ(dl.items[2].size, (eng::Vec2{2, 0.5f}));
    EXPECT_EQ(dl.items[3].kind, eng::DrawItem::Label);
    EXPECT_EQ(dl.items[3].size.x, 0);
    EXPECT_EQ(dl.items[4].kind, eng::DrawItem::Fill);
    // 960 reference units make 5 world units, half of the view height of 10, so 1920 units fill
    // the screen from top to bottom.
    EXPECT_NEAR(dl.items[4].size.y, 5.0f, 1e-4);
    EXPECT_TRUE(dl.items[4].interfaceItem);
    EXPECT_NEAR(dl.items[5].fontSize, 96 * eng::kWorldPerRef, 1e-6);
    EXPECT_NEAR(dl.items[5].size.x, 200 * eng::kWorldPerRef, 1e-5);
}

TEST(DrawList, AWorldTextsWidthLimitFollowsItsWorldScale) {
    test::TestWorld t;
    eng::GameObject* board = t->create("board");
    board->localScale = {0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        eng::Vec3 scale;
        float maxWidth, fitWidth;
    } cases[] = {{"plain", {1, 1, 1}, 0.9f, 0.45f},     // under the half-size board
                 {"grown", {3, 1, 1}, 0.9f, 1.35f},     // the width limit follows x, not y
                 {"mirrored", {-2, 1, 1}, 0.9f, 0.9f},  // a mirrored label keeps a positive limit
                 {"free", {1, 1, 1}, 0, 0}};
    for (const Case& c : cases) {
        eng::GameObject* o = t->create(c.name, board);
        o->localScale = c.scale;
        auto* wt = o->add<eng::WorldText>();
        wt->text = "-601737.5";
        wt->maxWidth = c.maxWidth;
    }
    const eng::DrawList dl = eng::buildDrawList(*t);
    // Fatal, because the loop below pairs item i with case i. The pairing holds since the labels
    // are listed in the order they were created.
    ASSERT_EQ(dl.items.size(), std::size(cases));
    for (size_t i = 0; i < dl.items.size(); ++i) {
        EXPECT_EQ(dl.items[i].object->name, cases[i].name);
        EXPECT_NEAR(dl.items[i].fitWidth, cases[i].fitWidth, 1e-6) << cases[i].name;
    }
}

// The limit follows the object's scale, so 160 at scale 2 is drawn as 320. The rects hold nothing
// but a text, which is why there is exactly one item for each case.
TEST(DrawList, AnInterfaceTextsWidthLimitHoldsForOneLineOnly) {
    test::TestWorld t;
    eng::GameObject* canvas = makeCanvas(*t);
    struct Case {
        const char* name;
        bool wrap;
        float scale, maxWidth, fitRef;  // the drawn limit, reference units
    } cases[] = {{"one line", false, 1, 160, 160},
                 {"grown", false, 2, 160, 320},
                 {"wrapped", true, 1, 160, 0},  // a wrapped text wraps instead of shrinking
                 {"free", false, 1, 0, 0}};
    for (const Case& c : cases) {
        eng::GameObject* o = makeRect(*t, c.name, canvas, {0, 0}, {200, 100});
        o->localScale = {c.scale, c.scale, 1};
        auto* txt = o->add<eng::Text>();
        txt->text = "2147483647";
        txt->wrap = c.wrap;
        txt->maxWidth = c.maxWidth;
    }
    const eng::DrawList dl = eng::buildDrawList(*t);
    ASSERT_EQ(dl.items.size(), std::size(cases));
    for (size_t i = 0; i < dl.items.size(); ++i) {
        EXPECT_EQ(dl.items[i].object->name, cases[i].name);
        EXPECT_NEAR(dl.items[i].fitWidth, cases[i].fitRef * eng::kWorldPerRef, 1e-5) << cases[i].name;
    }
}

// The device's record lists each start, so a restart shows as a second "tap". A one-shot is over
// after 1.1 seconds, while the looping clip still plays after 3 and ends only when stopped.
TEST(Audio, SourcesPlayThroughTheDeviceAndOneShotsEnd) {
    test::TestWorld t;
    eng::GameObject* o = t->create("sfx");
    auto* src = o->add<eng::AudioSource>();
    src->clip = "tap";
    src->play();
    src->play();  // restarts: the first voice is stopped
    EXPECT_EQ(t.plays(), (std::vector<std::string>{"tap", "tap"}));
    EXPECT_TRUE(src->isPlaying());
    t.seconds(1.1f);
    EXPECT_FALSE(src->isPlaying());
    auto* music = t->create("music")->add<eng::AudioSource>();
    music->clip = "theme";
    music->loop = true;
    music->play();
    t.seconds(3);
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
}

// The clip and the flag are set after the source is added, so the sound has to wait for the end of
// the build. It is counted right after it, before a frame has run, and each later activation adds
// one more.
TEST(Audio, PlayOnCreatePlaysWhenTheObjectIsCreatedAndEachTimeItIsActivated) {
    test::TestWorld t;
    eng::GameObject* o = nullptr;
    t->build([&] {
        o = t->create("jingle");
        auto* a = o->add<eng::AudioSource>();
        a->clip = "coin";
        a->playOnCreate = true;
        EXPECT_TRUE(t.plays().empty());  // not during the build
    });
    EXPECT_EQ(t.audio().count("coin"), 1);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(t.audio().count("coin"), 2);
}

// A play() on an inactive or disabled source is dropped, not kept for later: the count of "theme"
// stays at 1 through both tries. The source looped before, and switching its parent back on does
// not start it again either.
TEST(Audio, ASourceFallsSilentWithItsObjectAndPlaysNothingWhileInactiveOrDisabled) {
    test::TestWorld t;
    eng::GameObject* parent = t->create("window");
    auto* src = t->create("music", parent)->add<eng::AudioSource>();
    src->clip = "theme";
    src->loop = true;
    src->play();
    ASSERT_TRUE(src->isPlaying());
    parent->setActive(false);  // deactivating an ancestor is enough
    EXPECT_FALSE(src->isPlaying());
    src->play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(t.audio().count("theme"), 1);
    parent->setActive(true);
    // The parent is active again by now, so the disabled source is the one thing that can refuse
    // the next play().
    src->setEnabled(false);
    src->play();
    EXPECT_EQ(t.audio().count("theme"), 1);
    src->setEnabled(true);
    src->play();
    EXPECT_TRUE(src->isPlaying());
}

// With no camera there is no main camera, and a single camera of another name will do. The one
// named "Main Camera" then takes over although it was made later, so the name counts for more than
// the order of creation.
TEST(Cameras, MainCameraPrefersTheObjectNamedMainCamera) {
    test::TestWorld t;
    EXPECT_EQ(t->mainCamera(), nullptr);
    auto* other = t->create("Other")->add<eng::Camera>();
    EXPECT_EQ(t->mainCamera(), other);
    auto* main = t->create("Main Camera")->add<eng::Camera>();
    EXPECT_EQ(t->mainCamera(), main);
}

}  // namespace
