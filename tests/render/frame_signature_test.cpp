#include "render/frame_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

eng::DrawList twoItems() {
    eng::DrawList l;
    l.items.resize(2);
    l.items[0].kind = eng::DrawItem::Sprite;
    l.items[0].sprite = "sea";
    l.items[0].size = {5, 10};
    l.items[1].kind = eng::DrawItem::Label;
    l.items[1].text = "12";
    l.items[1].fontSize = 0.5f;
    l.count = 2;
    return l;
}

TEST(FrameSignature, AnythingShownChangesItAndNothingElseDoes) {
    const platform::ViewMapping m;
    const uint64_t base = render::frameSignature(twoItems(), m);
    EXPECT_EQ(render::frameSignature(twoItems(), m), base);
    // Spare items past the count (a reused list's) are not shown.
    eng::DrawList spare = twoItems();
    spare.items.push_back(spare.items[0]);
    spare.items.back().sprite = "star";
    EXPECT_EQ(render::frameSignature(spare, m), base);

    const std::vector<std::pair<const char*, std::function<void(eng::DrawList&, platform::ViewMapping&)>>>
        changes = {
            {"moved", [](eng::DrawList& l, platform::ViewMapping&) { l.items[0].centre.x += 0.001f; }},
            {"resized", [](eng::DrawList& l, platform::ViewMapping&) { l.items[0].size.y = 9.99f; }},
            {"turned", [](eng::DrawList& l, platform::ViewMapping&) { l.items[0].rotation = 1; }},
            {"faded", [](eng::DrawList& l, platform::ViewMapping&) { l.items[0].color.a = 0.5f; }},
            {"other art", [](eng::DrawList& l, platform::ViewMapping&) { l.items[0].sprite = "sky"; }},
            {"other text", [](eng::DrawList& l, platform::ViewMapping&) { l.items[1].text = "13"; }},
            {"clipped",
             [](eng::DrawList& l, platform::ViewMapping&) {
                 l.items[1].hasClip = true;
                 l.items[1].clip = {0, 0, 1, 1};
             }},
            {"fewer items", [](eng::DrawList& l, platform::ViewMapping&) { l.count = 1; }},
            {"background", [](eng::DrawList& l, platform::ViewMapping&) { l.background.g = 0.5f; }},
            {"camera", [](eng::DrawList&, platform::ViewMapping& v) { v.centre.y = 1; }},
            {"window size", [](eng::DrawList&, platform::ViewMapping& v) { v.frame.w = 541; }},
        };
    for (const auto& [what, change] : changes) {
        eng::DrawList l = twoItems();
        platform::ViewMapping v;
        change(l, v);
        EXPECT_NE(render::frameSignature(l, v), base) << what;
    }
}

TEST(RepeatFrames, AFrameIsLeftUndrawnFromItsSecondRepeatUntilSomethingChanges) {
    render::RepeatFrames r;
    const std::vector<uint64_t> frames = {1, 1, 1, 1, 2, 2, 2, 1};
    const std::vector<bool> undrawn = {false, false, true, true, false, false, true, false};
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(r.repeats(frames[i]), undrawn[i]) << "frame " << i;
    r.forget();  // the window was uncovered: shown once more
    EXPECT_FALSE(r.repeats(1));
    EXPECT_FALSE(r.repeats(1));
    EXPECT_TRUE(r.repeats(1));
}

}  // namespace
