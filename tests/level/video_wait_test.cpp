// The coins window's waiting label in a level: a tap on the video button while no
// video is loaded shows "Loading" and asks for one; the video shows as it loads,
// and a failed load or closing the window ends the wait.
#include <gtest/gtest.h>

#include "level/level_fixture.h"

namespace test {
namespace {

using VideoWait = LevelTest;

constexpr const char* kButton = "Canvas/shopwindow/videobutton";
constexpr const char* kLoading = "Canvas/shopwindow/Loading";

TEST_F(VideoWait, ATapWithoutAVideoWaitsForTheNewOneWithTheLabel) {
    const struct {
        const char* how;
        bool loads;
    } cases[] = {{"the load finishes", true}, {"the load fails", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        gs()->displayshopmenu();
        settle();
        EXPECT_FALSE(shown(kLoading));
        ads.failLoads("No fill");  // the level's first ads are gone
        tw.frames(1);
        const int created = adsCreated();
        ASSERT_TRUE(tw.tap(kButton));
        EXPECT_FALSE(ads.showing());
        EXPECT_EQ(adsCreated(), created + 1) << "the level asks for a new ad";
        EXPECT_TRUE(shown(kLoading));
        EXPECT_EQ(tw.text(kLoading), "Please Wait.");
        if (c.loads)
            ads.completeLoads();
        else
            ads.failLoads("No fill");
        tw.frames(1);
        EXPECT_EQ(ads.showing(), c.loads) << "the video the player waited for shows at once";
        EXPECT_FALSE(shown(kLoading));
        if (c.loads) ads.skipCurrent();
        tw.frames(1);
    }
}

// Right after a watched video two new ads are loading (one asked for on the
// reward, one on the close) and a tap asks for a third: whichever loads first
// is shown to the waiting player, and an older ad failing keeps the wait.
TEST_F(VideoWait, ATapWhileSeveralAdsLoadShowsTheFirstThatLoads) {
    const struct {
        const char* how;
        int failFirst;  // a pending load that fails before any loads; -2: none
        int loads;      // the pending load that then finishes first
    } cases[] = {
        {"the oldest loads first", -2, 0},
        {"the second loads first", -2, 1},
        {"the newest loads first", -2, -1},
        {"the oldest fails, then the newest loads", 0, -1},
        {"the oldest fails, then the next loads", 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        gs()->displayshopmenu();
        settle();
        ads.completeLoads();
        tw.frames(1);
        ASSERT_TRUE(tw.tap(kButton));
        tw.frames(1);
        ASSERT_TRUE(ads.showing());
        ads.watchCurrent();
        tw.frames(1);
        ASSERT_EQ(ads.pendingLoads(), 2) << "one ad asked for on the reward, one on the close";
        ASSERT_TRUE(tw.tap(kButton));
        ASSERT_EQ(ads.pendingLoads(), 3) << "the tap asks for one more";
        ASSERT_TRUE(shown(kLoading));
        if (c.failFirst != -2) {
            ASSERT_TRUE(ads.failLoad(c.failFirst, "No fill"));
            tw.frames(1);
            EXPECT_TRUE(shown(kLoading)) << "the newest ad is still loading";
        }
        ASSERT_TRUE(ads.completeLoad(c.loads));
        tw.frames(1);
        EXPECT_FALSE(shown(kLoading));
        EXPECT_TRUE(ads.showing()) << "the video the player waited for shows";
        ads.completeLoads();
        tw.frames(1);
        EXPECT_TRUE(ads.showing()) << "the later loads show nothing more";
        EXPECT_EQ(logCount("HandleRewardedAdFailedToShow event received with message: Another ad is showing"),
                  0);
        ads.skipCurrent();
        tw.frames(1);
        eng::clearLog();
    }
}

TEST_F(VideoWait, ClosingTheWindowEndsTheWait) {
    open();
    gs()->displayshopmenu();
    settle();
    ads.failLoads("No fill");
    tw.frames(1);
    ASSERT_TRUE(tw.tap(kButton));
    ASSERT_TRUE(shown(kLoading));
    tw.seconds(0.35f);
    EXPECT_EQ(tw.text(kLoading), "Please Wait..");
    tw.pressBack();
    EXPECT_FALSE(shown(kLoading));
    ads.completeLoads();
    tw.frames(1);
    EXPECT_FALSE(ads.showing()) << "nobody waits for it any more";
}

}  // namespace
}  // namespace test
