// The window pop, frame by frame, from scale 0 and again after a reopen at full
// scale, and the victory star that waits for it.
#include <gtest/gtest.h>

#include "level/game_script.h"
#include "level/star_victory.h"
#include "rewards/menu_animation.h"
#include "support/test_world.h"

namespace test {
namespace {

enum Phase { Grow, Shrink, Regrow };

struct Frame {
    int frame;
    float scale;  // about; the comparisons below pin the sides of the limits
    Phase phase;  // after the frame
    bool done;
};

class Pop : public ::testing::Test {
protected:
    TestWorld tw;
    eng::GameObject* win = nullptr;
    level::menu_animation* pop = nullptr;

    void SetUp() override {
        tw->build([&] {
            win = tw->create("window");
            win->localScale = {0, 0, 0};
            pop = win->add<level::menu_animation>();
            pop->actualscale = 1;
            pop->minscale = 0.9f;
            pop->firstfactor = 0.1f;
            pop->secondfactor = 0.05f;
        });
    }
    Phase phase() const {
        if (pop->firstgrow) return Grow;
        if (pop->firstskrink) return Shrink;
        return Regrow;
    }
    void check(const std::vector<Frame>& table) {
        int f = 0;
        for (const Frame& row : table) {
            while (f < row.frame) {
                tw.frames(1);
                ++f;
            }
            EXPECT_NEAR(win->localScale.x, row.scale, 1e-5f) << "frame " << row.frame;
            EXPECT_EQ(win->localScale.y, win->localScale.x) << "every component moves together";
            EXPECT_EQ(phase(), row.phase) << "frame " << row.frame;
            EXPECT_EQ(pop->animdone, row.done) << "frame " << row.frame;
        }
    }
};

TEST_F(Pop, FromZeroGrowsSettlesAndGrowsBack) {
    check({{1, 0.1f, Grow, false},
           {5, 0.5f, Grow, false},
           {9, 0.9f, Grow, false},
           {10, 1.0f, Grow, false},
           {11, 1.0f, Shrink, false},
           {12, 0.95f, Shrink, false},
           {13, 0.9f, Shrink, false},
           {14, 0.85f, Shrink, false},
           {15, 0.95f, Regrow, false},
           {16, 1.05f, Regrow, false},
           {17, 1.05f, Regrow, true},
           {30, 1.05f, Regrow, true}});
}

TEST_F(Pop, TheLimitsAreCrossedByLessThanAStep) {
    tw.frames(10);
    EXPECT_GT(win->localScale.x, 1.0f) << "ten float steps of 0.1 end just above 1";
    tw.frames(3);  // frame 13: the second shrink stops a hair above the limit, so frame 14 shrinks again
    EXPECT_GT(win->localScale.x, 0.9f);
    EXPECT_LT(win->localScale.x, 0.9001f);
}

// A window closed at 1.05 (the float nearest it) and reopened.
TEST_F(Pop, AReopenedWindowAtFullScaleSkipsTheFirstGrowth) {
    tw.frames(17);
    ASSERT_TRUE(pop->animdone);
    pop->resetstate();
    EXPECT_TRUE(pop->animdone) << "resetstate leaves animdone";
    win->localScale = {1.05f, 1.05f, 1.05f};
    check({{1, 1.05f, Shrink, true},
           {2, 1.0f, Shrink, true},
           {3, 0.95f, Shrink, true},
           {4, 0.9f, Shrink, true},
           {5, 1.0f, Regrow, true},
           {6, 1.1f, Regrow, true},
           {7, 1.1f, Regrow, true}});
}

TEST_F(Pop, ReopenEdgesFallJustInsideTheLimits) {
    tw.frames(17);
    pop->resetstate();
    win->localScale = {1.05f, 1.05f, 1.05f};
    tw.frames(4);
    EXPECT_LT(win->localScale.x, 0.9f) << "three shrinks from 1.05 end just below 0.9";
    tw.frames(1);
    EXPECT_LT(win->localScale.x, 1.0f);
    EXPECT_TRUE(pop->secondgrow);
}

TEST_F(Pop, TheScaleThePopEndsAtTakesOneShrinkMoreOnReopening) {
    // Ten growths and the settle leave 1.05000007, a hair above 1.05: three
    // shrinks stop just above 0.9, so a fourth follows.
    tw.frames(17);
    pop->resetstate();
    tw.frames(4);
    EXPECT_GT(win->localScale.x, 0.9f);
    EXPECT_TRUE(pop->firstskrink);
    tw.frames(1);
    EXPECT_NEAR(win->localScale.x, 0.85f, 1e-5f);
    tw.frames(3);
    EXPECT_NEAR(win->localScale.x, 1.05f, 1e-5f);
    EXPECT_TRUE(pop->secondgrow);
}

TEST_F(Pop, ItCountsFramesNotTime) {
    tw->setTimeScale(0);
    tw.frames(17);
    EXPECT_TRUE(pop->animdone);
}

TEST_F(Pop, AStarWaitsForTheWindowAndThenShowsTheNext) {
    eng::GameObject *star = nullptr, *next = nullptr;
    level::star_victory* sv = nullptr;
    tw->build([&] {
        star = tw->create("star", win);
        star->localScale = {0, 0, 0};
        sv = star->add<level::star_victory>();
        sv->actualscale = 1;
        sv->minscale = 0.9f;
        sv->firstfactor = 0.1f;
        sv->secondfactor = 0.05f;
        sv->starid = 3;  // the third star shows what follows whatever the controller says
        sv->parentanimationdone = win;
        next = tw->create("next", win);
        next->setActive(false);
        sv->nextstar = next;
    });
    tw.frames(16);
    EXPECT_EQ(star->localScale.x, 0.0f) << "no step before the window's pop has ended";
    EXPECT_FALSE(next->activeSelf());
    tw.frames(1);  // the window's pop ends in this frame; the star's step follows it
    EXPECT_NEAR(star->localScale.x, 0.1f, 1e-6f);
    tw.frames(15);
    EXPECT_FALSE(next->activeSelf());
    tw.frames(1);
    EXPECT_TRUE(next->activeSelf());
}

// Stars 1 and 2 show the next one only while their place is below the stars the
// controller awards; the third always shows what follows it.
TEST_F(Pop, AStarShowsTheNextOnlyBelowTheStarsAcquired) {
    level::game_script* gs = nullptr;
    tw->build([&] {
        gs = tw->create("Main Camera")->add<level::game_script>();
        gs->setEnabled(false);  // only the holder of starsacquired here
    });
    tw.frames(17);
    ASSERT_TRUE(pop->animdone);
    const struct {
        int starid, stars;
        bool shows;
    } cases[] = {{1, 3, true},  {2, 3, true},  {1, 2, true}, {1, 1, false},
                 {2, 2, false}, {2, 1, false}, {3, 1, true}, {3, 3, true}};
    for (auto& c : cases) {
        eng::GameObject* next = nullptr;
        tw->build([&] {
            eng::GameObject* star = tw->create("star", win);
            star->localScale = {0, 0, 0};
            auto* sv = star->add<level::star_victory>();
            sv->actualscale = 1;
            sv->minscale = 0.9f;
            sv->firstfactor = 0.1f;
            sv->secondfactor = 0.05f;
            sv->starid = c.starid;
            sv->parentanimationdone = win;
            next = tw->create("next", win);
            next->setActive(false);
            sv->nextstar = next;
        });
        gs->starsacquired = c.stars;
        tw.frames(25);  // the star's own pop ends in its 17th frame
        EXPECT_EQ(next->activeSelf(), c.shows) << "star " << c.starid << " of " << c.stars;
    }
}

}  // namespace
}  // namespace test
