#include "render/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One item of a frame: its object (an index standing for an address), kind, look and box.
struct Item {
    int object;
    int kind;
    uint64_t look;
    render::Box reach;
};

const render::Box kWhole{0, 0, 100, 200};
char objects[16];

const std::vector<render::Box>& frame(render::Damage& d, const std::vector<Item>& items, uint64_t scene = 7) {
    d.begin(kWhole, scene);
    for (const Item& it : items) d.add(&objects[it.object], it.kind, it.look, it.reach);
    return d.finish();
}

bool same(const render::Box& a, const render::Box& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

std::string show(const std::vector<render::Box>& boxes) {
    std::string s;
    for (const render::Box& b : boxes)
        s += "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + "," + std::to_string(b.x1) + "," +
             std::to_string(b.y1) + "]";
    return s;
}

// A background, a button and a label on it, and a far-off badge.
const std::vector<Item> kShown = {
    {0, 0, 1, {0, 0, 100, 200}},
    {1, 0, 2, {10, 10, 30, 30}},
    {2, 2, 3, {12, 12, 28, 20}},
    {3, 0, 4, {70, 150, 90, 170}},
};

TEST(Damage, RedrawsOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::vector<Item> next;
        std::vector<render::Box> expected;
    };
    const Case cases[] = {
        {"nothing changed", kShown, {}},
        {"moved item: where it was and where it is",
         {kShown[0], {1, 0, 2, {40, 10, 60, 30}}, kShown[2], kShown[3]},
         {{10, 10, 30, 30}, {40, 10, 60, 30}}},
        {"moved so that the two boxes overlap: one box",
         {kShown[0], {1, 0, 2, {20, 10, 40, 30}}, kShown[2], kShown[3]},
         {{10, 10, 40, 30}}},
        {"faded item in place",
         {kShown[0], kShown[1], kShown[2], {3, 0, 99, kShown[3].reach}},
         {{70, 150, 90, 170}}},
        {"item removed", {kShown[0], kShown[1], kShown[2]}, {{70, 150, 90, 170}}},
        {"item added",
         {kShown[0], kShown[1], kShown[2], kShown[3], {4, 0, 5, {0, 190, 10, 200}}},
         {{0, 190, 10, 200}}},
        {"order change", {kShown[0], kShown[2], kShown[1], kShown[3]}, {{10, 10, 30, 30}}},
        {"an item's second picture of a kind changed",
         {kShown[0], kShown[1], kShown[2], kShown[3], {3, 0, 4, {70, 180, 90, 190}}},
         {{70, 180, 90, 190}}},
        {"reach beyond the output is cut to it",
         {kShown[0], kShown[1], kShown[2], {3, 0, 4, {90, 190, 130, 230}}},
         {{70, 150, 90, 170}, {90, 190, 100, 200}}},
    };
    for (const Case& c : cases) {
        render::Damage d;
        ASSERT_EQ(show(frame(d, kShown)), show({kWhole})) << "a first frame is drawn whole";
        const std::vector<render::Box>& got = frame(d, c.next);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name << ": " << show(got);
        for (const render::Box& e : c.expected) {
            bool found = false;
            for (const render::Box& g : got) found = found || same(g, e);
            EXPECT_TRUE(found) << c.name << ": " << show(got) << " lacks " << show({e});
        }
    }
}

TEST(Damage, WholeOutputWhenTheSceneOrShownFrameIsLost) {
    render::Damage d;
    frame(d, kShown);
    EXPECT_TRUE(frame(d, kShown).empty());
    EXPECT_EQ(show(frame(d, kShown, 8)), show({kWhole})) << "view or background changed";
    EXPECT_TRUE(frame(d, kShown, 8).empty());
    d.forget();
    EXPECT_EQ(show(frame(d, kShown, 8)), show({kWhole})) << "shown frame lost";
}

TEST(Damage, ManyChangesMergeIntoAFewDisjointBoxes) {
    std::vector<Item> shown, next;
    for (int i = 0; i < 10; ++i) {
        shown.push_back({i, 0, 1, {i * 10, i * 20, i * 10 + 5, i * 20 + 5}});
        next.push_back({i, 0, 2, shown.back().reach});
    }
    render::Damage d;
    frame(d, shown);
    const std::vector<render::Box> got = frame(d, next);
    ASSERT_LE(got.size(), render::Damage::kMaxBoxes);
    for (const Item& it : next) {
        bool covered = false;
        for (const render::Box& g : got) covered = covered || g.contains(it.reach);
        EXPECT_TRUE(covered) << show({it.reach}) << " not in " << show(got);
    }
    for (size_t i = 0; i < got.size(); ++i)
        for (size_t j = i + 1; j < got.size(); ++j)
            EXPECT_TRUE(render::intersect(got[i], got[j]).empty()) << show(got);
}

}  // namespace
