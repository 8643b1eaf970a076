// A level's "Watch AD" shows only a video that has loaded: tapped while none has,
// it asks for a new ad and shows nothing, and the load that arrives later plays no
// video by itself; the next tap shows it.
#include <gtest/gtest.h>

#include "level/level_fixture.h"

namespace test {
namespace {

using VideoTap = LevelTest;

constexpr const char* kButton = "Canvas/shopwindow/videobutton";
constexpr const char* kLoading = "Canvas/shopwindow/Loading";

TEST_F(VideoTap, ATapWithoutALoadedAdAsksForOneAndALaterLoadPlaysNothing) {
    const struct {
        const char* how;
        bool loads;
    } cases[] = {{"the load finishes", true}, {"the load fails", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        gs()->displayshopmenu();
        settle();
        ads.failLoads("No fill");  // the level's first ads are gone
        tw.frames(1);
        const int created = adsCreated();
        ASSERT_TRUE(tw.tap(kButton));
        EXPECT_FALSE(ads.showing());
        EXPECT_EQ(adsCreated(), created + 1) << "the level asks for a new ad";
        EXPECT_FALSE(shown(kLoading));
        if (c.loads)
            ads.completeLoads();
        else
            ads.failLoads("No fill");
        tw.seconds(1.0f);
        EXPECT_FALSE(ads.showing()) << "no video starts after the tap by itself";
        EXPECT_EQ(logCount("HandleRewardedAdLoaded event received"), c.loads ? 1 : 0);
        ASSERT_TRUE(tw.tap(kButton));
        EXPECT_EQ(ads.showing(), c.loads) << "the next tap shows a loaded video";
        if (c.loads) ads.skipCurrent();
        tw.frames(1);
        eng::clearLog();
    }
}

// Right after a watched video two new ads are loading (one asked for on the
// reward, one on the close); a tap then asks for a third, and whichever of them
// loads first waits for the tap after, which shows the newest once it is loaded.
TEST_F(VideoTap, AdsLoadingAtOnceWaitForTheNextTap) {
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
    ASSERT_TRUE(ads.completeLoad(0));
    tw.frames(1);
    EXPECT_FALSE(ads.showing()) << "an older ad's load plays nothing";
    ads.completeLoads();
    tw.frames(1);
    EXPECT_FALSE(ads.showing()) << "nor does the newest's";
    ASSERT_TRUE(tw.tap(kButton));
    EXPECT_TRUE(ads.showing());
    EXPECT_EQ(logCount("HandleRewardedAdFailedToShow event received with message: Another ad is showing"), 0);
}

}  // namespace
}  // namespace test
