// Where an item may draw: the interface keeps to the game's frame, the world's
// pictures may go on past it into the bars of a window wider than the frame.
#include "render/view_mapping.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewMapping, WorldPicturesDrawIntoTheBarsAndTheInterfaceKeepsToTheFrame) {
    platform::ViewMapping m;
    m.frame = platform::fitFrame(1920, 1080);
    ASSERT_EQ(m.frame.w, 810) << "a 3:4 frame between bars";
    ASSERT_EQ(m.frame.x, 555);
    m.output = {0, 0, 1920, 1080};
    const struct {
        const char* what;
        bool interface;
        bool scrollClip;
        platform::FrameRect expected;
    } cases[] = {
        {"a world picture", false, false, {0, 0, 1920, 1080}},
        {"an interface picture", true, false, {555, 0, 810, 1080}},
        // A scroll view's clip, wider than the frame, is cut to the frame.
        {"an interface picture in a scroll view", true, true, {555, 0, 810, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::DrawItem it;
        it.interfaceItem = c.interface;
        if (c.scrollClip) {
            it.hasClip = true;
            it.clip = {-20, 0, 40, 5};  // world units: far wider than the view, its upper half
        }
        const platform::FrameRect r = platform::itemClip(m, it);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
    // With no output known the frame is all, for every item.
    m.output = {};
    eng::DrawItem world;
    EXPECT_EQ(platform::itemClip(m, world).w, 810);
}

}  // namespace
