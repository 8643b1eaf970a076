// A watched video's 50 coins: on the balance once, as soon as the rewarded video
// has closed, whatever the player does with the windows next; the coin that flies
// afterwards only shows them. The back key while a video opens belongs to the video.
#include <gtest/gtest.h>

#include <string>

#include "level/level_fixture.h"
#include "platform/desktop/desktop_ads.h"
#include "rewards/lerpcoin.h"

namespace test {
namespace {

using VideoReward = LevelTest;

constexpr const char* kShopCoin = "Canvas/shopwindow/video/coin_win";
constexpr const char* kOfferCoin = "Canvas/video_coin/coin_win";
constexpr const char* kShopButton = "Canvas/shopwindow/videobutton";
constexpr const char* kOfferButton = "Canvas/video_coin/videobutton";

int coins(TestWorld& tw) { return tw.prefs.getInt(progress::kTotalCoins); }

TEST_F(VideoReward, TheCoinsStayWhenTheWindowClosesRightAfterTheVideo) {
    const struct {
        const char* where;
        bool fromChallenge;
        const char* coin;
    } cases[] = {{"coins window", false, kShopCoin}, {"challenge window", true, kOfferCoin}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.where);
        tw.prefs.setInt(progress::kTotalCoins, 500);
        open();
        if (c.fromChallenge)
            gs()->displaychallengemenu();
        else
            gs()->displayshopmenu();
        ads.completeLoads();
        settle();
        ASSERT_TRUE(tw.tap(c.fromChallenge ? kOfferButton : kShopButton));
        ASSERT_TRUE(ads.showing());
        ads.watchCurrent();
        tw.frames(1);
        EXPECT_EQ(coins(tw), 550) << "credited as the video closes";
        // Back again at once: the window closes before its coin can fly.
        tw.pressBack();
        ASSERT_FALSE(gs()->shopdisplayed || gs()->challengedisplayed);
        tw.seconds(3);
        EXPECT_EQ(coins(tw), 550);
        EXPECT_EQ(tw.text("Canvas/Coin_holder/text"), "550");
        // The window opened again later shows its coin at rest: that flight is over.
        if (c.fromChallenge)
            gs()->displaychallengemenu();
        else
            gs()->displayshopmenu();
        tw.seconds(2);
        EXPECT_FALSE(tw.obj(c.coin)->get<level::lerpcoin>()->startmotion);
        EXPECT_FALSE(shown(std::string(c.coin) + "/holder"));
        EXPECT_EQ(coins(tw), 550);
        gs()->restartlevel();
        tw.frames(2);
        EXPECT_EQ(coins(tw), 550) << "kept across a restart";
    }
}

TEST_F(VideoReward, TheFlightShowsCoinsAlreadyPaidAndAddsNothing) {
    open();
    gs()->displayshopmenu();
    settle();
    eng::GameObject* coin = tw.obj(kShopCoin);
    const int before = coins(tw);
    // The same coin, first as a flight that pays, then as one that only shows.
    gs()->startRoutine(level::runcoinfloat(coin, 50));
    tw.seconds(3);
    EXPECT_EQ(coins(tw), before + 50);
    gs()->startRoutine(level::runcoinfloat(coin, 50, level::CoinFlight::ShowsOnly));
    tw.seconds(0.2f);
    EXPECT_TRUE(coin->get<level::lerpcoin>()->startmotion);
    EXPECT_EQ(tw.text(std::string(kShopCoin) + "/holder/text"), "+50");
    tw.seconds(3);
    EXPECT_EQ(coins(tw), before + 50);
}

// The same level with the desktop ad stand-in, whose video has the screen.
class DesktopVideo : public LevelTest {
protected:
    platform::DesktopAdSdk desktop;

    DesktopVideo() {
        eng::Services s = tw.devices.services();
        s.ads = &desktop;
        tw->setServices(s);
    }
    ~DesktopVideo() override {
        // The world outlives this SDK: hand it back the fixture's own.
        eng::Services s = tw.devices.services();
        s.ads = &ads;
        tw->setServices(s);
    }
};

TEST_F(DesktopVideo, BackPressedAsTheVideoOpensClosesTheVideoNotTheWindow) {
    open();
    gs()->displayshopmenu();
    tw.seconds(1);
    ASSERT_TRUE(gs()->rewardedAd->isLoaded());
    // The finger leaves "Watch AD" and the back key goes down in the same poll.
    eng::Vec2 at;
    ASSERT_TRUE(tw->screenCentre(tw.obj(kShopButton), at));
    tw->pointerDown(at);
    tw.frames(1);
    tw->pointerUp(at);
    tw->input().press(eng::kBackKey);
    tw.frames(1);
    tw->input().release(eng::kBackKey);
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdOpening event received"), 1);
    EXPECT_EQ(logCount("HandleRewardedAdClosed event received"), 1) << "the video took the key";
    EXPECT_FALSE(desktop.showing());
    EXPECT_TRUE(gs()->shopdisplayed);
    EXPECT_TRUE(shown("Canvas/shopwindow"));
    EXPECT_FALSE(gs()->gamepausedstatus);
    EXPECT_EQ(coins(tw), 500) << "closed before its reward";

    // Watched to the end, the next video pays its 50 once, from the coins window.
    tw.seconds(1);
    ASSERT_TRUE(tw.tap(kShopButton));
    ASSERT_TRUE(desktop.showing());
    tw.seconds(static_cast<float>(platform::DesktopAdSdk::kVideoSeconds) + 0.1f);
    tw.pressBack();
    tw.frames(1);
    EXPECT_FALSE(desktop.showing());
    EXPECT_EQ(coins(tw), 550);
    EXPECT_TRUE(gs()->shopdisplayed) << "the back key closed the video only";
    tw.seconds(0.2f);
    EXPECT_EQ(tw.text(std::string(kShopCoin) + "/holder/text"), "+50");
    tw.seconds(3);
    EXPECT_EQ(coins(tw), 550);
}

}  // namespace
}  // namespace test
