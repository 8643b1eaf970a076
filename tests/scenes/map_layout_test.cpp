// The map between its beams: wherever the map is scrolled, on a phone, a tall
// phone and a tablet, no part of a level button that shows lies under one of the
// fixed buttons (home, the title, the balance, rate, social).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/components.h"
#include "progress/player_prefs.h"
#include "scenes/map_scene.h"
#include "support/test_world.h"

namespace {

eng::Rect boundsOf(eng::World& w, const eng::GameObject* o) {
    eng::Vec2 c[4];
    EXPECT_TRUE(w.worldQuad(o, c));
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const eng::Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The overlap of two rects; w or h <= 0 when they do not meet.
eng::Rect overlap(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    return {x0, y0, std::min(a.x + a.w, b.x + b.w) - x0, std::min(a.y + a.h, b.y + b.h) - y0};
}
bool meets(const eng::Rect& a, const eng::Rect& b) {
    const eng::Rect o = overlap(a, b);
    return o.w > 0 && o.h > 0;
}

struct Shape {
    const char* name;
    int w, h;
};

class MapLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(MapLayout, NoLevelButtonShowsUnderAFixedButtonAtAnyScrollPosition) {
    const Shape shape = GetParam();
    test::TestWorld tw;
    tw->setScreenSize(shape.w, shape.h);
    tw.prefs.setInt(progress::kTargetLevelNumber, 37);
    tw->addScene("Map", scenes::buildMapScene);
    tw.loadScene("Map");
    eng::GameObject* view = tw.obj("Canvas/Scroll View");
    eng::GameObject* levels = tw.obj("Canvas/Scroll View/Content/levels");
    auto* content = tw.obj("Canvas/Scroll View/Content")->get<eng::RectTransform>();
    ASSERT_TRUE(view && levels && content);
    const char* const fixed[] = {"Canvas/home", "Canvas/title", "Canvas/coins", "Canvas/rate",
                                 "Canvas/social"};

    // Every resting position of the content, from its bottom end to its top end.
    const float room = (content->size().y - view->get<eng::RectTransform>()->size().y) / 2;
    ASSERT_GT(room, 0);
    int shown = 0;
    for (float y = -room;; y = std::min(y + 40, room)) {
        content->setAnchoredPosition({content->anchoredPosition().x, y});
        tw->updateLayout();
        const eng::Rect viewport = boundsOf(*tw, view);  // the scroll view clips the map to it
        for (eng::GameObject* b : levels->children()) {
            const eng::Rect seen = overlap(boundsOf(*tw, b), viewport);
            if (seen.w <= 0 || seen.h <= 0) continue;
            ++shown;
            for (const char* f : fixed)
                ASSERT_FALSE(meets(seen, boundsOf(*tw, tw.obj(f))))
                    << "level " << b->name << " under " << f << " at " << y << " on " << shape.name;
        }
        if (y >= room) break;
    }
    EXPECT_GT(shown, 80) << "every button came into view";
    // The fixed buttons are all on screen and whole.
    const eng::Rect screen = boundsOf(*tw, tw.obj("Canvas"));
    for (const char* f : fixed) {
        const eng::Rect r = boundsOf(*tw, tw.obj(f));
        EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.w <= screen.x + screen.w &&
                    r.y + r.h <= screen.y + screen.h)
            << f << " on " << shape.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MapLayout,
                         ::testing::Values(Shape{"9:16", 1080, 1920}, Shape{"9:21", 1080, 2520},
                                           Shape{"3:4", 1440, 1920}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             std::string n = i.param.name;
                             std::replace(n.begin(), n.end(), ':', 'x');
                             return "r" + n;
                         });

}  // namespace
