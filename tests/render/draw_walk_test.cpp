#include "render/draw_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pictures whose name starts with "opaque" are opaque all over; the rest have no
// opaque box.
struct Facts : render::PictureFacts {
    float aspect(const std::string&) override { return 0; }
    bool opaqueCore(const eng::DrawItem& it, const render::Step& s, render::Box& core) override {
        if (it.sprite.rfind("opaque", 0) != 0) return false;
        core = {0, 0, s.picture.w, s.picture.h};
        return true;
    }
};

// A 100 x 200 pixel frame showing 10 world units from bottom to top: 20 pixels a
// unit, the world's origin at the frame's centre.
platform::ViewMapping mapping() {
    platform::ViewMapping m;
    m.frame = {0, 0, 100, 200};
    m.viewHeight = 10;
    return m;
}

struct Scene {
    std::vector<char> objects = std::vector<char>(64);
    eng::DrawList list;
    void sprite(const std::string& name, eng::Vec2 centre, eng::Vec2 size, float rotation = 0,
                float alpha = 1) {
        eng::DrawItem it;
        it.kind = eng::DrawItem::Sprite;
        it.object = reinterpret_cast<const eng::GameObject*>(&objects[2 * list.items.size()]);
        it.sprite = name;
        it.centre = centre;
        it.size = size;
        it.rotation = rotation;
        it.color = {1, 1, 1, alpha};
        list.items.push_back(it);
        list.count = list.items.size();
    }
    std::vector<size_t> drawn(render::DrawWalk& walk, Facts& facts) {
        const platform::ViewMapping m = mapping();
        walk.note(list, m, facts);
        walk.place(list, m, facts);
        std::vector<size_t> out;
        for (const render::Step& s : walk.walk(list, facts)) out.push_back(s.item);
        return out;
    }
};

TEST(DrawWalk, LeavesOutWhatIsOffScreenAndWhatALaterOpaqueUnturnedPictureCovers) {
    struct Case {
        const char* what;
        const char* cover;  // the big picture drawn last, over the whole frame
        float rotation, alpha;
        std::vector<size_t> drawn;
        bool backgroundHidden;
    };
    // Items: 0 a small picture under the cover; 1 one off the frame's right edge;
    // 2 the cover.
    const Case cases[] = {
        {"opaque cover", "opaque_sea", 0, 1, {2}, true},
        {"cover with clear pixels", "star", 0, 1, {0, 2}, false},
        {"turned cover", "opaque_sea", 10, 1, {0, 2}, false},
        {"faded cover", "opaque_sea", 0, 0.5f, {0, 2}, false},
    };
    for (const Case& c : cases) {
        Scene s;
        s.sprite("small", {0, 0}, {1, 1});
        s.sprite("opaque_far", {9, 0}, {2, 2});
        s.sprite(c.cover, {0, 0}, {5, 10}, c.rotation, c.alpha);
        render::DrawWalk walk;
        Facts facts;
        EXPECT_EQ(s.drawn(walk, facts), c.drawn) << c.what;
        EXPECT_EQ(walk.backgroundHidden(), c.backgroundHidden) << c.what;
    }
}

TEST(DrawWalk, APartlyCoveredItemIsDrawnWithItsHiddenBoxAndNothingLaterIsHidden) {
    Scene s;
    s.sprite("opaque_board", {0, 3}, {5, 4});   // 0: partly under the window
    s.sprite("opaque_window", {0, 0}, {5, 5});  // 1: the window, 100 x 100 pixels
    s.sprite("small", {0, 0}, {1, 1});          // 2: on the window
    render::DrawWalk walk;
    Facts facts;
    EXPECT_EQ(s.drawn(walk, facts), (std::vector<size_t>{0, 1, 2}));
    const std::vector<render::Step>& steps = walk.walk(s.list, facts);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].hidden.x0, 0);
    EXPECT_EQ(steps[0].hidden.y0, 50);
    EXPECT_EQ(steps[0].hidden.x1, 100);
    EXPECT_EQ(steps[0].hidden.y1, 150);
    EXPECT_TRUE(steps[1].hidden.empty());
    EXPECT_TRUE(steps[2].hidden.empty());
    EXPECT_FALSE(walk.backgroundHidden());
    // With hiding off every visible item is drawn whole.
    walk.skipHidden = false;
    Scene t;
    t.sprite("small", {0, 0}, {1, 1});
    t.sprite("opaque_sea", {0, 0}, {5, 10});
    EXPECT_EQ(t.drawn(walk, facts), (std::vector<size_t>{0, 1}));
}

TEST(DrawWalk, AChangingSizeComesFromTheLadderAndASteadyOneIsExact) {
    Scene s;
    s.sprite("star", {0, 0}, {2.0f, 2.0f});
    render::DrawWalk walk;
    Facts facts;
    s.drawn(walk, facts);
    const auto picture = [&] { return walk.walk(s.list, facts).at(0).picture; };
    EXPECT_TRUE(picture().exact);
    EXPECT_EQ(picture().w, 40);
    s.list.items[0].size = {2.13f, 2.13f};  // growing: 42.6 pixels
    s.drawn(walk, facts);
    EXPECT_FALSE(picture().exact);
    EXPECT_EQ(picture().w, render::steppedSide(42.6f));
    s.drawn(walk, facts);  // held
    EXPECT_TRUE(picture().exact);
    EXPECT_EQ(picture().w, 43);
}

}  // namespace
