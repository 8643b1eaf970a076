// Transforms through parents, and interface rects: anchored versus local position.
#include <gtest/gtest.h>

#include "engine/probe.h"
#include "support/test_world.h"

namespace {

// Turning by 90 or 180 degrees in float leaves tiny remainders, since the sine and cosine do not
// come out exact.
constexpr float kTol = 1e-4f;

// The child's local point is scaled, then turned, then moved. With the parent at (1, 1), turned 90
// and scaled 2, (1, 0) becomes (2, 0), then (0, 2), then (1, 3).
struct ChainCase {
    eng::Vec3 parentPos;
    float parentRot;
    eng::Vec3 parentScale;
    eng::Vec3 childLocal;
    eng::Vec3 expectWorld;
};

class WorldPositions : public ::testing::TestWithParam<ChainCase> {};

TEST_P(WorldPositions, FollowTheParentsScaleRotationAndPosition) {
    test::TestWorld t;
    const ChainCase& c = GetParam();
    eng::GameObject* p = t->create("p");
    p->localPosition = c.parentPos;
    p->localRotation = c.parentRot;
    p->localScale = c.parentScale;
    eng::GameObject* ch = t->create("c", p);
    ch->localPosition = c.childLocal;
    const eng::Vec3 w = ch->position();
    EXPECT_NEAR(w.x, c.expectWorld.x, kTol);
    EXPECT_NEAR(w.y, c.expectWorld.y, kTol);
    // And back: setting that world position gives the same local one.
    ch->localPosition = {};
    // The local position was cleared first, so the old value can return only by undoing the
    // parent's move, turn and scale in reverse order.
    ch->setPosition(c.expectWorld);
    EXPECT_NEAR(ch->localPosition.x, c.childLocal.x, kTol);
    EXPECT_NEAR(ch->localPosition.y, c.childLocal.y, kTol);
}

INSTANTIATE_TEST_SUITE_P(Engine, WorldPositions,
                         ::testing::Values(ChainCase{{1, 2, 0}, 0, {1, 1, 1}, {3, 4, 0}, {4, 6, 0}},
                                           ChainCase{{0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
                                           ChainCase{{0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                                           ChainCase{{1, 1, 0}, 90, {2, 2, 1}, {1, 0, 0}, {1, 3, 0}},
                                           ChainCase{{-2, 0, 0}, 180, {0.5f, 1, 1}, {2, 2, 0}, {-3, -2, 0}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Transforms, ScaleMultipliesAndRotationAddsThroughTheChain) {
    test::TestWorld t;
    eng::GameObject* a = t->create("a");
    eng::GameObject* b = t->create("b", a);
    eng::GameObject* c = t->create("c", b);
    a->localScale = {2, 2, 1};
    b->localScale = {0.5f, 3, 1};
    c->localScale = {4, 1, 1};
    a->localRotation = 30;
    c->localRotation = 15;
    // Products run along each axis: 2 * 0.5 * 4 = 4 across and 2 * 3 * 1 = 6 up. b adds no turn,
    // so the angles give 30 + 0 + 15 = 45.
    EXPECT_EQ(c->lossyScale(), (eng::Vec3{4, 6, 1}));
    EXPECT_FLOAT_EQ(c->rotation(), 45);
    const eng::Vec3 back = c->inverseTransformPoint(c->transformPoint({0.3f, -0.7f, 0}));
    EXPECT_NEAR(back.x, 0.3f, kTol);
    EXPECT_NEAR(back.y, -0.7f, kTol);
}

TEST(Transforms, ThroughTwoRotatedAndScaledParents) {
    test::TestWorld t;
    eng::GameObject* a = t->create("a");
    a->localPosition = {1, 0, 0};
    a->localRotation = 90;
    a->localScale = {2, 2, 1};
    eng::GameObject* b = t->create("b", a);
    b->localPosition = {1, 0, 0};
    b->localRotation = 90;
    eng::GameObject* c = t->create("c", b);
    c->localPosition = {1, 0, 0};
    // b: (1,0) scaled to (2,0), turned to (0,2), moved to (1,2). c: (1,0) in b is
    // (0,1) in a, (1,1) after b's offset, (2,2) scaled, (-2,2) turned, (-1,2) moved.
    EXPECT_NEAR(b->position().x, 1, kTol);
    EXPECT_NEAR(b->position().y, 2, kTol);
    EXPECT_NEAR(c->position().x, -1, kTol);
    EXPECT_NEAR(c->position().y, 2, kTol);
    EXPECT_FLOAT_EQ(c->rotation(), 180);
    c->setPosition({-1, 4, 0});  // b is turned 180 and scaled 2: two units up is one along b's -y
    // From b's world position (1, 2) the target is (-2, 2) away; turned back by 180 that is (2,
    // -2), and halved (1, -1).
    EXPECT_NEAR(c->localPosition.x, 1, kTol);
    EXPECT_NEAR(c->localPosition.y, -1, kTol);
}

TEST(Transforms, ZeroScaleParentNeitherCrashesNorCorruptsTheLocalPosition) {
    test::TestWorld t;
    eng::GameObject* p = t->create("p");
    eng::GameObject* c = t->create("c", p);
    c->localPosition = {1, 2, 0};
    p->localScale = {0, 0, 1};
    // A zero scale has no inverse, so no local position could reach (5, 5); the call leaves the
    // old one alone rather than storing an infinity or a NaN.
    c->setPosition({5, 5, 0});
    EXPECT_EQ(c->localPosition, (eng::Vec3{1, 2, 0}));
    const eng::Vec3 l = p->inverseTransformPoint({3, 3, 0});
    EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y));
    EXPECT_EQ(c->position(), (eng::Vec3{0, 0, 0}));
}

TEST(Transforms, ReparentingCanKeepTheWorldPosition) {
    test::TestWorld t;
    eng::GameObject* a = t->create("a");
    a->localPosition = {2, 0, 0};
    a->localScale = {2, 2, 1};
    eng::GameObject* c = t->create("c");
    c->localPosition = {4, 4, 0};
    // With true the local values are recomputed to hold the world ones: the position becomes ((4 -
    // 2) / 2, 4 / 2) = (1, 2) and the scale 0.5, which a's 2 turns back into 1.
    c->setParent(a, true);
    EXPECT_NEAR(c->position().x, 4, kTol);
    EXPECT_NEAR(c->position().y, 4, kTol);
    EXPECT_NEAR(c->lossyScale().x, 1, kTol);
    EXPECT_EQ(a->children().back(), c);
    c->setParent(nullptr);
    EXPECT_TRUE(a->children().empty());
}

// A 1000 x 2000 parent rect, centred pivot.
struct RectFixture {
    test::TestWorld t;
    eng::GameObject* parent;
    eng::RectTransform* prt;
    RectFixture() {
        parent = t->create("parent");
        prt = parent->add<eng::RectTransform>();
        // With no parent rect to span, sizeDelta is the whole size, so the edges lie at -500 and
        // 500 across and at -1000 and 1000 up.
        prt->sizeDelta = {1000, 2000};
    }
    eng::RectTransform* child(eng::Vec2 amin, eng::Vec2 amax) {
        eng::GameObject* c = t->create("child", parent);
        auto* rt = c->add<eng::RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        return rt;
    }
};

TEST(Rects, AnchoredAndLocalPositionAgreeWhicheverIsWritten) {
    RectFixture f;
    auto* top = f.child({0.5f, 1}, {0.5f, 1});
    top->setAnchoredPosition({0, -100});
    EXPECT_EQ(top->gameObject().localPosition.y, 900);  // the top edge is +1000 from the centre
    top->gameObject().localPosition = {10, 800, 0};
    EXPECT_EQ(top->anchoredPosition(), (eng::Vec2{10, -200}));
    // A resized parent moves the anchored child with its edge.
    f.prt->sizeDelta = {1000, 1000};
    // The anchored position is what survives a parent resize, and sync recomputes the local one
    // from it. The top edge is now at 500, so 500 - 200 = 300.
    top->sync();
    EXPECT_EQ(top->gameObject().localPosition.y, 300);
    EXPECT_EQ(top->anchoredPosition(), (eng::Vec2{10, -200}));
}

TEST(Rects, AFreshRectSitsOnItsAnchorAndALocalPositionWrittenByTheDesignerIsKept) {
    RectFixture f;
    auto* corner = f.child({0, 0}, {0, 0});
    corner->sync();
    // Nothing placed this rect, so it takes anchored position zero, which is the parent's bottom
    // left corner.
    EXPECT_EQ(corner->gameObject().localPosition, (eng::Vec3{-500, -1000, 0}));
    auto* placed = f.child({1, 1}, {1, 1});
    placed->gameObject().localPosition = {100, 50, 0};
    // Here sync finds a local position already written and derives the anchored one from it: 100 -
    // 500 = -400 and 50 - 1000 = -950.
    placed->sync();
    EXPECT_EQ(placed->gameObject().localPosition, (eng::Vec3{100, 50, 0}));
    EXPECT_EQ(placed->anchoredPosition(), (eng::Vec2{-400, -950}));
}

TEST(Rects, StretchedAnchorsSizeFromTheParentSpan) {
    RectFixture f;
    auto* full = f.child({0, 0}, {1, 1});
    full->sizeDelta = {-100, -200};
    // sizeDelta is added to the span between the anchors: 1000 - 100 = 900 and 2000 - 200 = 1800.
    EXPECT_EQ(full->size(), (eng::Vec2{900, 1800}));
    auto* band = f.child({0, 0.25f}, {1, 0.75f});
    band->sizeDelta = {0, 0};
    band->pivot = {0.5f, 1};
    band->setAnchoredPosition({0, 0});
    // The reference point is the lerp of the anchors by the pivot: here the band's top
    // edge (3/4 up the parent) and the middle of its width.
    EXPECT_EQ(band->gameObject().localPosition.y, 500);
    EXPECT_EQ(band->gameObject().localPosition.x, 0);
    // localRect is measured from the pivot, which is at the top here, so the bottom is a full
    // height of 1000 below it.
    EXPECT_EQ(band->localRect().y, -1000);
    // setSize has to allow for the span: against 1000 by 1000 it takes a sizeDelta of (-600, -700)
    // to give 400 by 300.
    band->setSize({400, 300});
    EXPECT_EQ(band->size(), (eng::Vec2{400, 300}));
    EXPECT_EQ(band->localRect().y, -300);
}

// w and h are the screen in pixels, refWidth and refHeight the canvas units expected. 540 x 1170
// keeps 1080 across and gets 1080 * 1170 / 540 = 2340 up; 1536 x 2048 is wider than 1080:1920, so
// it keeps 1920 up and gets 1440 across.
struct CanvasCase {
    int w, h;
    float refWidth, refHeight;
};

class CanvasSizes : public ::testing::TestWithParam<CanvasCase> {};

// Laid out first on a 1080 x 1920 screen, then resized: edge-anchored children
// follow their edges, whatever the screen was before. Wider screens widen the
// canvas; narrower ones keep its 1080 units across and make it taller.
TEST_P(CanvasSizes, FillTheViewAndKeepAtLeast1080UnitsAcross) {
    test::TestWorld t;
    const CanvasCase& c = GetParam();
    eng::GameObject* canvas = test::makeCanvas(*t);
    eng::GameObject* bar = test::makeRect(*t, "bar", canvas, {0, -50}, {200, 100}, {0.5f, 1});
    eng::GameObject* right = test::makeRect(*t, "right", canvas, {-100, 0}, {200, 100}, {1, 0.5f});
    eng::GameObject* left = test::makeRect(*t, "left", canvas, {100, 0}, {200, 100}, {0, 0.5f});
    t->updateLayout();
    // The canvas's right edge is at 540, less 100. The layout after the resize must come from the
    // anchor, not from this stored 440.
    EXPECT_FLOAT_EQ(right->localPosition.x, 440);
    t->setScreenSize(c.w, c.h);
    t->updateLayout();
    EXPECT_FLOAT_EQ(right->localPosition.x, c.refWidth / 2 - 100);
    EXPECT_FLOAT_EQ(left->localPosition.x, -c.refWidth / 2 + 100);
    EXPECT_EQ(right->get<eng::RectTransform>()->anchoredPosition(), (eng::Vec2{-100, 0}));
    eng::Vec2 edge[4];
    ASSERT_TRUE(t->worldQuad(right, edge));
    const float worldPerRef = 10.0f / c.refHeight;
    EXPECT_NEAR(edge[1].x, c.refWidth / 2 * worldPerRef, kTol);  // flush with the screen's right edge
    // The same edge worked out from the screen alone: half the view's height, 5, times the aspect
    // ratio. For 1536 x 2048 both ways give 3.75.
    EXPECT_NEAR(edge[1].x, 5.0f * c.w / c.h, kTol);
    const auto* rt = canvas->get<eng::RectTransform>();
    EXPECT_FLOAT_EQ(rt->size().x, c.refWidth);
    EXPECT_FLOAT_EQ(rt->size().y, c.refHeight);
    EXPECT_FLOAT_EQ(canvas->localScale.x, worldPerRef);
    // The bar hangs from the top of the view: its top edge at y = +5 world units.
    eng::Vec2 q[4];
    ASSERT_TRUE(t->worldQuad(bar, q));
    EXPECT_NEAR(q[2].y, 5.0f, kTol);
    EXPECT_NEAR(q[2].x - q[3].x, 200 * worldPerRef, kTol);
}

INSTANTIATE_TEST_SUITE_P(Engine, CanvasSizes,
                         ::testing::Values(CanvasCase{1080, 1920, 1080, 1920},
                                           CanvasCase{1080, 2400, 1080, 2400},
                                           CanvasCase{540, 1170, 1080, 2340},
                                           CanvasCase{1536, 2048, 1440, 1920}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
