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
