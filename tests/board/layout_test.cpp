// The level screen's layout over every board shape: the board stays under the
// chests, its planks never overlap, and every number is kept inside its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace test {
namespace {

class Layout : public BoardTest {
protected:
    // An equation with the numbers the line kinds ask for: one, then one or two a line.
    static std::string equationFor(const std::vector<int>& kinds) {
        std::string e = "3";
        for (int k : kinds)
            for (int i = 0; i < k; ++i) e += "+3";
        return e;
    }
    // The sprite's box in the world (the objects here are neither rotated nor mirrored).
    struct Box {
        float bottom, top, width;
    };
    Box box(const std::string& path) {
        eng::GameObject* o = tw.obj(path);
        EXPECT_TRUE(o) << path;
        if (!o) return {};
        const auto* sr = o->get<eng::SpriteRenderer>();
        EXPECT_TRUE(sr) << path;
        if (!sr) return {};
        const eng::Vec3 s = o->lossyScale();
        const float y = o->position().y, h = sr->size.y * s.y / 2;
        return {y - h, y + h, sr->size.x * s.x};
    }
};

const std::vector<std::vector<int>> kShapes = {
    {1}, {2}, {1, 2}, {2, 2, 1}, {1, 2, 2, 2, 1}, {2, 1, 1, 1, 2}, {2, 2, 1, 2, 1}, {2, 2, 2, 2, 2},
};

TEST_F(Layout, TheBoardStaysUnderTheChestsAndItsPlanksApart) {
    for (size_t k = 0; k < kShapes.size(); ++k) {
        const std::vector<int>& kinds = kShapes[k];
        SCOPED_TRACE(equationFor(kinds));
        open(equationFor(kinds), kinds, std::to_string(k + 1));  // a scene of its own per shape
        const float chests = std::min(
            {box("Isle/treasure").bottom, box("Isle/chest_cover").bottom, box("Isle/empty_chest").bottom});
        EXPECT_LT(box("Board/raft").top, chests);
        for (size_t i = 1; i < kinds.size(); ++i)
            EXPECT_LE(box(line(static_cast<int>(i + 1)) + "/plank").top,
                      box(line(static_cast<int>(i)) + "/plank").bottom)
                << "line " << i + 1;
    }
}

TEST_F(Layout, EveryNumberOnTheBoardAndTheIsleIsKeptInsideItsShape) {
    open(equationFor({2, 2, 1}), {2, 2, 1});
    std::vector<std::string> shapes = {"Board/firstnumber", "Isle/final_star"};
    for (int n = 1; n <= 3; ++n) {
        shapes.push_back(line(n) + "/left_number");
        shapes.push_back(line(n) + "/centre_number");
    }
    for (int n = 1; n <= 2; ++n) {
        shapes.push_back(line(n) + "/right_number");
        shapes.push_back(line(n) + "/cloud");
    }
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        eng::GameObject* text = tw.obj(shape + "/text");
        ASSERT_TRUE(text);
        const auto* wt = text->get<eng::WorldText>();
        ASSERT_TRUE(wt);
        EXPECT_GT(wt->maxWidth, 0);
        EXPECT_LT(wt->maxWidth * text->lossyScale().x, box(shape).width * 0.85f);
    }
    // The target sits on its star itself; a hint's symbol on its badge, scaled.
    const auto* target = tw.obj("Isle/target")->get<eng::WorldText>();
    EXPECT_GT(target->maxWidth, 0);
    EXPECT_LT(target->maxWidth, box("Isle/target").width * 0.85f);
    eng::GameObject* hint = tw.obj(tilePath(1) + "/hintholder/hint");
    const auto* symbol = hint->get<eng::WorldText>();
    EXPECT_GT(symbol->maxWidth, 0);
    EXPECT_LT(symbol->maxWidth * hint->lossyScale().x, box(tilePath(1) + "/hintholder").width * 0.85f);
}

// Where bg_level.svg's islet ends, in the background's own units (1920 tall): its
// sand 735 units down, its foam 753.
constexpr float kSandBottom = 735, kFoamBottom = 753, kArtHeight = 1920;

TEST_F(Layout, OneIsletAndTheBoardClearOfItOnEveryScreenShape) {
    struct Shape {
        const char* name;
        int w, h;
    };
    // 9:16, 9:21, 3:4 and a square window.
    const Shape shapes[] = {
        {"9:16", 1080, 1920}, {"9:21", 1080, 2520}, {"3:4", 1080, 1440}, {"1:1", 1080, 1080}};
    int scene = 0;
    for (const std::vector<int>& kinds : {std::vector<int>{1}, std::vector<int>{1, 2, 2, 2, 1}}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + " " + equationFor(kinds));
            tw->setScreenSize(shape.w, shape.h);
            open(equationFor(kinds), kinds, std::to_string(++scene));  // a scene of its own each time
            eng::GameObject* bg = tw.obj("Background");
            ASSERT_TRUE(bg);
            const Box back = box("Background");
            const float unit = (back.top - back.bottom) / kArtHeight;
            const float sand = back.top - kSandBottom * unit, foam = back.top - kFoamBottom * unit;
            EXPECT_LT(box("Board/raft").top, foam);
            for (const char* chest : {"Isle/treasure", "Isle/empty_chest"}) {
                EXPECT_GT(box(chest).bottom, sand) << chest << " stands on the sand";
                EXPECT_LT(box(chest).top, back.top) << chest;
            }
            // The last line's star stays over the empty chest at any scale.
            eng::GameObject* star = tw.obj(line(static_cast<int>(kinds.size())) + "/centre_number");
            eng::GameObject* over = tw.obj("Isle/final_star");
            EXPECT_NEAR(star->position().x, over->position().x, 1e-4f);
            EXPECT_NEAR(star->position().y, over->position().y, 1e-4f);
            // The sides carry on the open sea, with the one islet in the middle, as far
            // as the widest frame (3:4) shows.
            float left = 0, right = 0;
            int sides = 0;
            for (eng::GameObject* c : bg->children()) {
                const auto* sr = c->get<eng::SpriteRenderer>();
                if (!sr) continue;
                ++sides;
                EXPECT_NE(sr->sprite, "bg_level");
                const float half = std::fabs(sr->size.x * c->lossyScale().x) / 2;
                left = std::min(left, c->position().x - half);
                right = std::max(right, c->position().x + half);
            }
            // Beside the frame and beyond it: on into the bars of a 16:9 window, where
            // the world's pictures draw past the frame.
            EXPECT_EQ(sides, 4);
            EXPECT_LE(left, -eng::kViewHeight * 16 / 9 / 2);
            EXPECT_GE(right, eng::kViewHeight * 16 / 9 / 2);
        }
    }
}

TEST_F(Layout, ALongResultWidensItsBadgeOrStarIntoAPillAndAShortOneBringsItBack) {
    open("9999+9999+9999", {1, 1});
    choose(1, 3);
    choose(2, 3);
    tw.frames(1);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(line(n));
        eng::GameObject* o = tw.obj(line(n) + "/centre_number");
        ASSERT_TRUE(o);
        const auto* sr = o->get<eng::SpriteRenderer>();
        const auto* text = o->child("text")->get<eng::WorldText>();
        const auto* pill = o->child("pill_text")->get<eng::WorldText>();
        ASSERT_NE(text->text.find('E'), std::string::npos) << text->text;  // written as the game writes it
        EXPECT_EQ(sr->sprite, "result_pill");
        EXPECT_GT(sr->size.x, sr->size.y);
        EXPECT_FALSE(text->enabled());
        EXPECT_TRUE(pill->enabled());
        EXPECT_EQ(pill->text, text->text.substr(0, text->text.find('E')) + "\n" +
                                  text->text.substr(text->text.find('E')));
        EXPECT_GE(pill->fontSize * o->lossyScale().y * 192.0f, 40.0f * 0.999f);
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tw.tap(tilePath(1)));  // on to minus: 9999 - 9999
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(tw.tap(tilePath(2)));  // on to plus: 0 + 9999
    ASSERT_EQ(tile(1)->clickindex, 2);
    ASSERT_EQ(tile(2)->clickindex, 1);
    tw.frames(1);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(line(n));
        eng::GameObject* o = tw.obj(line(n) + "/centre_number");
        EXPECT_EQ(o->get<eng::SpriteRenderer>()->sprite, n == 1 ? "result_badge" : "star_gold")
            << tw.text(line(n) + "/centre_number/text");
        EXPECT_TRUE(o->child("text")->get<eng::WorldText>()->enabled());
        EXPECT_FALSE(o->child("pill_text")->get<eng::WorldText>()->enabled());
    }
}

}  // namespace
}  // namespace test
