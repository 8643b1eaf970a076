// Rewarded videos in a level: the start's SDK steps and the video offer, the
// requests, the six events and their log lines, where the 50 coins fly from, and
// the coins-window behaviour that labels the offer and gates three buttons.
#include <gtest/gtest.h>

#include "game_config.h"
#include "level/button_interface.h"
#include "level/level_fixture.h"
#include "rewards/lerpcoin.h"

namespace test {
namespace {

using Ads = LevelTest;

// The two video offers each have a coin of their own; which one flies tells whether the reward
// went to the window the video was started from.
constexpr const char* kShopCoin = "Canvas/shopwindow/video/coin_win";
constexpr const char* kOfferCoin = "Canvas/video_coin/coin_win";
constexpr const char* kVideoButton = "Canvas/shopwindow/videobutton";

TEST_F(Ads, TheLevelStartInitialisesAsksForAnAdAndPlacesTheOffer) {
    open();
    EXPECT_EQ(ads.initializeCalls(), 1);
    ASSERT_EQ(adsCreated(), 1);
    EXPECT_EQ(ads.createdUnits()[0], config::kAdUnitId);
    // The start only asks: the load stays pending until the test completes or fails it.
    EXPECT_EQ(ads.pendingLoads(), 1);
    eng::GameObject* offer = tw.obj("Canvas/video_coin");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->parent(), tw.obj("Canvas"));
    EXPECT_EQ(offer->localPosition, (eng::Vec3{0, -550, 0}));
    EXPECT_EQ(offer->localScale, (eng::Vec3{1, 1, 1}));
    EXPECT_FALSE(offer->activeSelf()) << "shown only beside the challenge window";
    EXPECT_NE(offer->child("coin_win"), nullptr);
}

TEST_F(Ads, EachEventWritesItsLine) {
    open();
    ads.completeLoads();
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdLoaded event received"), 1);
    gs()->showrewardedad();
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdOpening event received"), 1);
    gs()->rewardedAd->show();  // the same ad again, while it shows
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdFailedToShow event received with message: Another ad is showing"), 1);
    ads.skipCurrent();
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdClosed event received"), 1);
}

TEST_F(Ads, AFailedLoadIsLoggedWithItsMessageAndNotRetried) {
    open();
    ASSERT_EQ(ads.failLoads("No fill for this unit"), 1);
    // Thirty frames leave room for a retry, which would show up as a second ad or a pending load.
    tw.frames(30);
    EXPECT_EQ(logCount("HandleRewardedAdFailedToLoad event received with message: No fill for this unit"), 1);
    EXPECT_EQ(adsCreated(), 1);
    EXPECT_EQ(ads.pendingLoads(), 0);
    gs()->displayshopmenu();  // the next trigger asks again
    EXPECT_EQ(adsCreated(), 2);
}

TEST_F(Ads, ATapWithNoAdLoadedShowsNothingAndAsksForANewOne) {
    open();
    gs()->displayshopmenu();
    settle();
    // Counted after the window opened, because opening it asks for an ad as well.
    const int before = adsCreated();
    // Kept for comparing addresses; the tap replaces the handle, so the pointer is not followed
    // afterwards.
    const eng::RewardedAd* old = gs()->rewardedAd.get();
    ASSERT_TRUE(tw.tap(kVideoButton));
    EXPECT_EQ(logCount("You have clicked the button!"), 1);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(adsCreated(), before + 1);
    EXPECT_NE(gs()->rewardedAd.get(), old);
    // A newer request replaces the handle but not the earlier ads: each is still
    // loading, and each load reaches the controller.
    EXPECT_EQ(ads.pendingLoads(), adsCreated());
    ads.completeLoads();
    tw.frames(1);
    // By now there are three ads, from the start, the window and the tap, so three lines are
    // expected, one for each load.
    EXPECT_EQ(logCount("HandleRewardedAdLoaded event received"), adsCreated());
}

TEST_F(Ads, ClosedBeforeTheRewardNoCoinAndANewRequest) {
    open();
    gs()->displayshopmenu();
    ads.completeLoads();
    settle();
    ASSERT_TRUE(tw.tap(kVideoButton));
    ASSERT_TRUE(ads.showing());
    // Taken while the video shows, so the one extra ad counted below comes from closing it.
    const int before = adsCreated();
    ads.skipCurrent();
    // Long enough for a coin flight to start and a payment to show if the skipped video had been
    // rewarded.
    tw.seconds(3);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
    EXPECT_FALSE(gs()->userrewarded);
    EXPECT_FALSE(tw.obj(kShopCoin)->get<level::lerpcoin>()->startmotion);
    EXPECT_FALSE(shown(std::string(kShopCoin) + "/holder"));
    EXPECT_EQ(adsCreated(), before + 1);
}

TEST_F(Ads, AWatchedVideoSendsFiftyCoinsFromTheOfferOnShow) {
    const struct {
        bool fromChallenge;  // else from the coins window
        const char* flying;
        const char* resting;
    } cases[] = {{false, kShopCoin, kOfferCoin}, {true, kOfferCoin, kShopCoin}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fromChallenge ? "challenge window" : "coins window");
        // The first case leaves 550 behind, so the balance is put back before the level opens
        // again.
        tw.prefs.setInt(progress::kTotalCoins, 500);
        open();
        if (c.fromChallenge) {
            gs()->displaychallengemenu();
        } else {
            gs()->displayshopmenu();
        }
        ads.completeLoads();
        settle();
        const std::string button = c.fromChallenge ? "Canvas/video_coin/videobutton" : kVideoButton;
        ASSERT_TRUE(tw.tap(button));
        ASSERT_TRUE(ads.showing());
        const int before = adsCreated();
        ads.rewardAmount = 7;  // the game pays 50 whatever the ad says
        ads.watchCurrent();
        tw.frames(1);
        EXPECT_EQ(adsCreated(), before + 2) << "one request on the reward, one on the close";
        // The reward flag is already used up and lowered within this one frame, along with the
        // payment.
        EXPECT_FALSE(gs()->userrewarded);
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550) << "paid as the video closes";
        tw.seconds(0.2f);
        EXPECT_TRUE(tw.obj(c.flying)->get<level::lerpcoin>()->startmotion);
        EXPECT_TRUE(shown(std::string(c.flying) + "/holder"));
        EXPECT_EQ(tw.text(std::string(c.flying) + "/holder/text"), "+50");
        EXPECT_FALSE(tw.obj(c.resting)->get<level::lerpcoin>()->startmotion);
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550);
        // The coins are credited before the flight is checked, so this waits out the animation to
        // see that its landing adds nothing to the 550.
        tw.seconds(4);
        EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550) << "credited once";
    }
}

TEST_F(Ads, EventsForALevelThatHasGoneReachNobody) {
    open();
    gs()->displayshopmenu();
    ads.completeLoads();
    settle();
    ASSERT_TRUE(tw.tap(kVideoButton));
    ASSERT_TRUE(ads.showing());
    gs()->restartlevel();  // the scene goes while the video plays
    tw.frames(2);
    // Clearing the log here drops the lines of the old level, so the counts below start after it
    // is gone.
    eng::clearLog();
    ads.watchCurrent();
    ads.completeLoads();  // the old level's requests and the new level's first
    tw.frames(1);
    EXPECT_EQ(logCount("HandleRewardedAdClosed event received"), 0);
    EXPECT_EQ(logCount("HandleRewardedAdLoaded event received"), 1) << "only the new controller's own ad";
    EXPECT_FALSE(gs()->userrewarded);
    tw.seconds(2);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
}

TEST_F(Ads, TheVideoButtonsNeedANetworkFromOneFrameToTheNext) {
    open();
    auto* button = tw.obj(kVideoButton)->get<eng::Button>();
    EXPECT_TRUE(button->interactable);
    for (auto& c : kNetworkSwings) {
        // The value changes and a single frame passes, so the behaviour has to keep reading the
        // network from frame to frame and not just at its start.
        tw.devices.network.value = c.network;
        tw.frames(1);
        EXPECT_EQ(button->interactable, c.usable) << static_cast<int>(c.network);
    }
    // The video offer beside the challenge window follows the network the same way.
    gs()->displaychallengemenu();
    auto* offer = tw.obj("Canvas/video_coin/videobutton")->get<eng::Button>();
    for (auto& c : kNetworkSwings) {
        tw.devices.network.value = c.network;
        tw.frames(1);
        EXPECT_EQ(offer->interactable, c.usable) << static_cast<int>(c.network);
    }
    gs()->destroychallengemenu();
    // The network goes before the window opens, so the button is off by the time it is tapped.
    tw.devices.network.value = eng::Reachability::NotReachable;
    gs()->displayshopmenu();
    settle();
    const int before = adsCreated();
    // The tap still lands on the button, so tap gives true, but a button that is not interactable
    // runs no click: no log line and no new ad.
    ASSERT_TRUE(tw.tap(kVideoButton));
    EXPECT_EQ(logCount("You have clicked the button!"), 0);
    EXPECT_EQ(adsCreated(), before);
}

TEST_F(Ads, TheCoinsWindowLabelsItsOffer) {
    open();
    // Whatever the scene gives the labels, the behaviour lays them out when it
    // starts: a fresh one over labels set otherwise.
    eng::GameObject* label = tw.obj("Canvas/shopwindow/video/text");
    auto* t = label->get<eng::Text>();
    auto* rt = label->get<eng::RectTransform>();
    auto* b = tw.obj(std::string(kVideoButton) + "/text")->get<eng::Text>();
    // Values the behaviour would not set, so a match below can come only from its start.
    t->text = b->text = "?";
    t->fontSize = b->fontSize = 12;
    label->localPosition = {-40, 33, 0};
    rt->setSize({100, 77});
    level::button_interface* fresh = nullptr;
    tw->build([&] {
        // Just videobutton is handed over. The coins window and the next button are found by the
        // behaviour itself, as the last two checks show.
        fresh = tw.obj("Main Camera")->add<level::button_interface>();
        fresh->videobutton = tw.obj(kVideoButton);
    });
    tw.frames(1);
    EXPECT_EQ(t->text, "Watch video AD & get 50 Coins");
    EXPECT_EQ(t->fontSize, 50);
    EXPECT_EQ(label->localPosition.x, 150);
    EXPECT_EQ(label->localPosition.y, 33) << "the height on the row stays as designed";
    // The width becomes 600 while the height of 77 set above is kept, just as x is set and y kept
    // in the position.
    EXPECT_EQ(rt->size(), (eng::Vec2{600, 77}));
    EXPECT_EQ(b->text, "Watch AD");
    EXPECT_EQ(b->fontSize, 40);
    EXPECT_EQ(fresh->shopwindow.get(), tw.obj("Canvas/shopwindow"));
    EXPECT_EQ(fresh->nextlevelbutton.get(), tw.obj("Canvas/victorywindow/next"));
}

TEST_F(Ads, TheHintButtonIsUsableWhileHintsRemain) {
    open("2+3x4", {1, 1});
    auto* tips = tw.obj("Canvas/Tips")->get<eng::Button>();
    ASSERT_EQ(gs()->hintspossible, 2);
    auto* badge = tw.obj("Canvas/Tips/price")->get<eng::Image>();
    auto* price = tw.obj("Canvas/Tips/price/coinscount")->get<eng::Text>();
    // The state is checked before each purchase: with 2 hints left, then with 1, the button and
    // its price must still be on.
    for (int bought = 0; bought < 2; ++bought) {
        EXPECT_TRUE(tips->interactable) << bought;
        EXPECT_TRUE(badge->enabled() && price->enabled()) << bought;
        gs()->tipoption();
        tw.frames(1);
    }
    EXPECT_FALSE(tips->interactable);
    // The button is off in the frame of the last purchase; the badge and price get one frame more
    // before they are checked.
    tw.frames(1);
    EXPECT_FALSE(badge->enabled()) << "the price badge goes with the last hint";
    EXPECT_FALSE(price->enabled());
}

TEST_F(Ads, OnTheLastLevelTheNextButtonIsOffAndTheGameIsCompleted) {
    // 80 is the last level and 79 the one before it, so the pair pins the switch to exactly that
    // level.
    const struct {
        const char* scene;
        bool nextUsable;
    } cases[] = {{"80", false}, {"79", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        open("2+3", {1}, c.scene);
        eng::GameObject* win = gs()->victorywindow.get();
        ASSERT_NE(win, nullptr);
        ASSERT_NE(win->child("next"), nullptr);
        auto* next = win->child("next")->get<eng::Button>();
        // Switched on by hand first, so finding it off after one frame must be the behaviour's
        // doing.
        next->interactable = true;
        tw.frames(1);
        EXPECT_EQ(next->interactable, c.nextUsable);
        auto* completed = win->child("completed")->get<eng::Text>();
        // One comparison covers both ways: the text must appear when the next button is off and
        // must not when it is on.
        EXPECT_EQ(completed->text == "Game Completed!!", !c.nextUsable);
    }
}

}  // namespace
}  // namespace test
