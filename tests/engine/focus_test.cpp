// The keyboard focus: its order over what is on top, the keys, the ring, and the
// focus a window takes and gives back.
#include "engine/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/probe.h"
#include "support/test_world.h"

namespace {

using test::makeButton;
using test::makeCanvas;
using test::makeRect;

class TapCounter : public eng::Behaviour {
public:
    int taps = 0;
    void onTap() override { ++taps; }
};

struct Scene {
    test::TestWorld t;
    int left = 0, right = 0, bottom = 0, ok = 0, cancel = 0, off = 0;
    eng::GameObject *window = nullptr, *overlay = nullptr;
    TapCounter* tile = nullptr;
    Scene() {
        t->build([&] {
            t->create("Main Camera")->add<eng::Camera>();
            eng::GameObject* canvas = makeCanvas(*t);
            makeButton(*t, "Left", canvas, {-300, 700}, {200, 200}, &left);
            makeButton(*t, "Right", canvas, {300, 700}, {200, 200}, &right);
            makeButton(*t, "Bottom", canvas, {0, -700}, {200, 200}, &bottom);
            makeButton(*t, "Off", canvas, {0, -400}, {200, 200}, &off)->interactable = false;
            eng::GameObject* o = t->create("Tile");
            o->add<eng::Collider>()->size = {1, 1};
            tile = o->add<TapCounter>();
            overlay = makeRect(*t, "Overlay", canvas, {0, 0}, {0, 0});
            auto* rt = overlay->get<eng::RectTransform>();
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            overlay->add<eng::Image>();
            window = makeRect(*t, "Window", canvas, {0, 0}, {800, 600});
            makeButton(*t, "OK", window, {200, 150}, {200, 200}, &ok);
            makeButton(*t, "Cancel", window, {-200, -150}, {200, 200}, &cancel);
            overlay->setActive(false);
            window->setActive(false);
        });
        t.frames(1);
    }
    void key(int code, bool shift = false) {
        if (shift) t->input().press(eng::kShiftKey);
        t->input().press(code);
        t.frames(1);
        t->input().release(code);
        if (shift) t->input().release(eng::kShiftKey);
    }
    std::string focused() {
        const eng::GameObject* o = t->focus().focused();
        return o ? o->name : "";
    }
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (const eng::FocusItem& it : t->focus().items()) out.push_back(it.name);
        return out;
    }
    void openWindow(bool open) {
        overlay->setActive(open);
        window->setActive(open);
        t.frames(1);
    }
};

TEST(Focus, TabWalksTheReadingOrderAndEnterTapsWhatIsFocused) {
    Scene s;
    EXPECT_FALSE(s.t->focus().ringShown());
    s.key(eng::kTabKey);  // the first key only shows the ring
    EXPECT_TRUE(s.t->focus().ringShown());
    EXPECT_EQ(s.focused(), "Left");
    // Rows from the top, left to right; colliders with the interface; a button
    // that takes no taps is left out.
    EXPECT_EQ(s.order(), (std::vector<std::string>{"Left", "Right", "Tile", "Bottom"}));
    const struct {
        int key;
        bool shift;
        const char* then;
    } steps[] = {
        {eng::kTabKey, false, "Right"}, {eng::kTabKey, false, "Tile"},    {eng::kTabKey, false, "Bottom"},
        {eng::kTabKey, false, "Left"},  {eng::kTabKey, true, "Bottom"},   {eng::kUpKey, false, "Tile"},
        {eng::kUpKey, false, "Left"},   {eng::kRightKey, false, "Right"}, {eng::kLeftKey, false, "Left"},
        {eng::kDownKey, false, "Tile"},
    };
    for (const auto& st : steps) {
        s.key(st.key, st.shift);
        EXPECT_EQ(s.focused(), st.then) << "key " << st.key << (st.shift ? " with shift" : "");
    }
    s.key(eng::kEnterKey);
    EXPECT_EQ(s.tile->taps, 1);
    s.key(eng::kTabKey);
    s.key(eng::kSpaceKey);
    EXPECT_EQ(s.bottom, 1);
    EXPECT_EQ(s.left + s.right + s.off, 0);
}

TEST(Focus, AWindowTakesTheFocusAndGivesItBackWhenItCloses) {
    Scene s;
    s.key(eng::kTabKey);
    s.key(eng::kTabKey);
    ASSERT_EQ(s.focused(), "Right");
    s.openWindow(true);
    // The overlay hides the scene: only the window's buttons remain, in the same
    // order while the window pops from small to its size.
    for (float scale : {0.05f, 0.5f, 1.0f}) {
        s.window->localScale = {scale, scale, 1};
        s.t.frames(1);
        EXPECT_EQ(s.order(), (std::vector<std::string>{"OK", "Cancel"})) << scale;
    }
    EXPECT_EQ(s.focused(), "OK");
    s.key(eng::kEnterKey);
    EXPECT_EQ(s.ok, 1);
    EXPECT_EQ(s.cancel, 0);
    EXPECT_EQ(s.right, 0);
    s.openWindow(false);
    EXPECT_EQ(s.focused(), "Right");
    EXPECT_EQ(s.order().size(), 4u);
}

TEST(Focus, APointerHidesTheRingAndTheNextKeyOnlyShowsIt) {
    Scene s;
    s.key(eng::kTabKey);
    s.key(eng::kTabKey);
    ASSERT_TRUE(s.t->focus().ringShown());
    const size_t withRing = eng::buildDrawList(*s.t).items.size();
    eng::Vec2 c;
    ASSERT_TRUE(s.t->screenCentre(s.t->findPath("Canvas/Left"), c));
    s.t->pointerDown(c);
    s.t->pointerUp(c);
    EXPECT_EQ(s.left, 1);
    EXPECT_FALSE(s.t->focus().ringShown());
    EXPECT_LT(eng::buildDrawList(*s.t).items.size(), withRing) << "the ring is drawn only while shown";
    s.key(eng::kEnterKey);
    EXPECT_TRUE(s.t->focus().ringShown());
    EXPECT_EQ(s.focused(), "Right");
    EXPECT_EQ(s.right, 0) << "the key that brings the ring back does nothing else";
}

TEST(Focus, WordsAreKeptInOrderAndHandedOnOnce) {
    Scene s;
    s.t->focus().say("one");
    s.t->focus().say("");
    s.t->focus().say("two");
    EXPECT_EQ(s.t->focus().takeSaid(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(s.t->focus().takeSaid().empty());
    EXPECT_EQ(s.t->focus().saidLog().size(), 2u);
}

}  // namespace

// The browser's mirror reads the items with the ring hidden: they follow the
// screen within a few frames, and wait through a scene's first two, which start
// and draw it.
TEST(Focus, TrackedItemsFollowTheScreenFromASceneThirdFrame) {
    test::TestWorld t;
    int taps = 0;
    eng::GameObject* canvas = nullptr;
    t->addScene("Two", [&](eng::World& w) {
        w.create("Main Camera")->add<eng::Camera>();
        canvas = makeCanvas(w);
        makeButton(w, "A", canvas, {0, 300}, {200, 200}, &taps);
    });
    t->focus().setTracking(true);
    t->loadSceneNow("Two");
    auto names = [&] {
        std::vector<std::string> out;
        for (const eng::FocusItem& it : t->focus().items()) out.push_back(it.name);
        return out;
    };
    t.frames(2);
    EXPECT_TRUE(names().empty());
    t.frames(1);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});

    t->build([&] { makeButton(*t, "B", canvas, {0, -300}, {200, 200}, &taps); });
    uint64_t waited = 0;
    while (names().size() < 2 && waited < 3 * eng::Focus::kTrackFrames) {
        t.frames(1);
        ++waited;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_LE(waited, eng::Focus::kTrackFrames);
    EXPECT_EQ(taps, 0);
}
