// The main menu: its start-up on fresh and used stores, the five windows with
// their overlay and pop, the back key's order, the coins window's video, the
// links and the application pause.
#include <gtest/gtest.h>

#include <string>

#include "game_config.h"
#include "menus/menu_fixture.h"
#include "rewards/menu_animation.h"

namespace test {
namespace {

using MainMenu = MenuTest;

struct Window {
    const char* path;
    void (menus::main_menu::*open)();
    void (menus::main_menu::*close)();
    bool menus::main_menu::*flag;
};
const Window kWindows[] = {
    {"Canvas/shopwindow", &menus::main_menu::displayshopmenu, &menus::main_menu::destroyshopmenu,
     &menus::main_menu::shopdisplayed},
    {"Canvas/ratewindow", &menus::main_menu::ratemenu, &menus::main_menu::destroyratemenu,
     &menus::main_menu::ratedisplayed},
    {"Canvas/settingswindow", &menus::main_menu::settingsmenu, &menus::main_menu::destroysettingsmenu,
     &menus::main_menu::settingsdisplayed},
    {"Canvas/exitwindow", &menus::main_menu::exitmenu, &menus::main_menu::destroyexitmenu,
     &menus::main_menu::exitdisplayed},
    {"Canvas/tutorialwindow", &menus::main_menu::tutorialmenu, &menus::main_menu::destroytutorialmenu,
     &menus::main_menu::tutorialdisplayed},
};

TEST_F(MainMenu, AFreshStoreGetsTheFirstRunDefaultsAndEveryStartCounts) {
    tw.prefs.setInt(progress::kMusic, 1);  // written before the first start: the defaults win
    openMenu();
    EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), 1);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 0);
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 0);
    EXPECT_EQ(tw.prefs.getInt(progress::kGameCount), 1);
    menu()->displayshopmenu();
    tw.frames(1);
    EXPECT_EQ(tw.text("Canvas/Coin_holder/text"), "500");

    // A used store: spent coins and a later level stay; only the count grows.
    tw.prefs.setInt(progress::kTotalCoins, 15);
    tw.prefs.setInt(progress::kTargetLevelNumber, 9);
    tw.prefs.setInt(progress::kSound, 1);
    for (int start = 2; start <= 4; ++start) {
        tw.loadScene("Map");
        openMenu();
        EXPECT_EQ(tw.prefs.getInt(progress::kGameCount), start);
    }
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 15);
    EXPECT_EQ(tw.prefs.getInt(progress::kTargetLevelNumber), 9);
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 1);
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 0);
}

TEST_F(MainMenu, TheStartAsksForAnAdWithoutTheSdkAndLaysOutTheVideoOffer) {
    usedStore();
    openMenu();
    EXPECT_EQ(adsCreated(), 1);
    EXPECT_EQ(ads.pendingLoads(), 1);
    EXPECT_EQ(ads.initializeCalls(), 0) << "the menu never initialises the SDK";
    eng::GameObject* row = tw.obj("Canvas/shopwindow/video/text");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tw.text("Canvas/shopwindow/video/text"), "Watch video AD & get 50 Coins");
    EXPECT_EQ(row->get<eng::Text>()->fontSize, 50);
    EXPECT_EQ(row->localPosition.x, 150);
    EXPECT_EQ(row->get<eng::RectTransform>()->size().x, 600);
    EXPECT_EQ(tw.text("Canvas/shopwindow/videobutton/text"), "Watch AD");
    EXPECT_EQ(tw.obj("Canvas/shopwindow/videobutton/text")->get<eng::Text>()->fontSize, 40);
}

TEST_F(MainMenu, EachWindowOpensWithTheOverlayAndClosesFromItsButtonOrTheBackKey) {
    usedStore();
    openMenu();
    const char* closeButtons[] = {"Canvas/shopwindow/close", "Canvas/ratewindow/close",
                                  "Canvas/settingswindow/close", "Canvas/exitwindow/no",
                                  "Canvas/tutorialwindow/close"};
    int i = 0;
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.path);
        for (bool byKey : {false, true}) {
            (menu()->*w.open)();
            settle();
            EXPECT_TRUE(menu()->*w.flag);
            EXPECT_TRUE(tw.active(w.path));
            EXPECT_TRUE(tw.active("Canvas/black"));
            if (byKey)
                tw.pressBack();
            else
                ASSERT_TRUE(tw.tap(closeButtons[i]));
            EXPECT_FALSE(menu()->*w.flag);
            EXPECT_FALSE(tw.active(w.path));
            EXPECT_FALSE(tw.active("Canvas/black"));
        }
        ++i;
    }
    EXPECT_EQ(tw.devices.app.quitCalls, 0);
}

TEST_F(MainMenu, TheBackKeyClosesOneWindowPerPressInItsOrderAndNeverQuits) {
    usedStore();
    openMenu();
    menu()->settingsmenu();
    menu()->tutorialmenu();
    tw.frames(2);
    tw.pressBack();
    EXPECT_FALSE(menu()->tutorialdisplayed);
    EXPECT_TRUE(menu()->settingsdisplayed);
    EXPECT_TRUE(tw.active("Canvas/settingswindow"));
    EXPECT_FALSE(tw.active("Canvas/black")) << "any close hides the overlay";
    tw.pressBack();
    EXPECT_FALSE(menu()->settingsdisplayed);
    EXPECT_FALSE(menu()->exitdisplayed);
    // With nothing open the back key asks whether to leave, and asks again.
    tw.pressBack();
    EXPECT_TRUE(tw.active("Canvas/exitwindow"));
    tw.pressBack();
    EXPECT_FALSE(tw.active("Canvas/exitwindow"));
    tw.pressBack();
    EXPECT_TRUE(tw.active("Canvas/exitwindow"));
    EXPECT_EQ(tw.devices.app.quitCalls, 0);

    // Every pair: the earlier window in the order goes first.
    const int order[] = {0, 4, 1, 2, 3};  // coins, tutorial, rate, settings, exit
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            const Window& first = kWindows[order[a]];
            const Window& second = kWindows[order[b]];
            SCOPED_TRACE(std::string(first.path) + " and " + second.path);
            openMenu();
            (menu()->*second.open)();
            (menu()->*first.open)();
            tw.pressBack();
            EXPECT_FALSE(menu()->*first.flag);
            EXPECT_TRUE(menu()->*second.flag);
        }
    EXPECT_EQ(tw.devices.app.quitCalls, 0);
}

TEST_F(MainMenu, AClosedWindowPopsAgainFromTheScaleItWasClosedAt) {
    usedStore();
    openMenu();
    for (int i = 0; i < 4; ++i) {  // every window but the tutorial pops
        const Window& w = kWindows[i];
        SCOPED_TRACE(w.path);
        eng::GameObject* win = tw.obj(w.path);
        auto* pop = win->get<level::menu_animation>();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(win->localScale.x, 0) << "the first opening pops from nothing";
        (menu()->*w.open)();
        tw.frames(3);  // closed in the middle of its pop
        const float mid = win->localScale.x;
        ASSERT_GT(mid, 0);
        (menu()->*w.close)();
        EXPECT_EQ(win->localScale.x, mid) << "closing leaves the scale alone";
        EXPECT_TRUE(pop->firstgrow);
        EXPECT_FALSE(pop->firstskrink);
        EXPECT_FALSE(pop->secondgrow);
        (menu()->*w.open)();
        settle();
        const float full = win->localScale.x;
        EXPECT_GE(full, 1);
        (menu()->*w.close)();
        EXPECT_TRUE(pop->firstgrow);
        // Reopened at full size, its pop plays again: down, then back up.
        (menu()->*w.open)();
        tw.frames(3);
        EXPECT_LT(win->localScale.x, full);
        settle();
        EXPECT_GE(win->localScale.x, 1);
        (menu()->*w.close)();
    }
    EXPECT_EQ(tw.obj("Canvas/tutorialwindow")->get<level::menu_animation>(), nullptr);
}

TEST_F(MainMenu, TheCoinsWindowShowsTheBalanceAndAsksForAnAdOnlyWhenNoneIsLoaded) {
    usedStore();
    openMenu();
    EXPECT_FALSE(tw.active("Coin_holder"));
    menu()->displayshopmenu();
    EXPECT_TRUE(tw.active("Canvas/Coin_holder"));
    EXPECT_EQ(adsCreated(), 2) << "the start's ad has not loaded yet";
    menu()->destroyshopmenu();
    EXPECT_FALSE(tw.active("Canvas/Coin_holder"));
    ads.completeLoads();
    tw.frames(1);
    menu()->displayshopmenu();
    EXPECT_EQ(adsCreated(), 2) << "a loaded ad asks for no new one";
}

TEST_F(MainMenu, TheTutorialWindowTakesThePiratePlayAndButtonsAwayAndRestsWhenClosed) {
    usedStore();
    openMenu();
    ASSERT_TRUE(tw.tap("Canvas/buttons/tutorial"));
    EXPECT_TRUE(tw.active("Canvas/tutorialwindow"));
    for (const char* gone : {"Canvas/buttons", "Canvas/play", "Canvas/pirate"}) EXPECT_FALSE(tw.active(gone));
    tw.seconds(20);
    ASSERT_TRUE(tw.active("Canvas/tutorialwindow/line")) << "the lesson is under way";
    ASSERT_TRUE(tw.tap("Canvas/tutorialwindow/close"));
    EXPECT_FALSE(tw.active("Canvas/tutorialwindow"));
    EXPECT_FALSE(tw.obj("Canvas/tutorialwindow/line")->activeSelf()) << "back at rest";
    for (const char* back : {"Canvas/buttons", "Canvas/play", "Canvas/pirate"}) EXPECT_TRUE(tw.active(back));
    EXPECT_FALSE(tw.active("Canvas/black"));
}

TEST_F(MainMenu, TheVideoButtonFollowsTheNetworkEveryFrame) {
    usedStore();
    openMenu();
    auto* button = tw.obj("Canvas/shopwindow/videobutton")->get<eng::Button>();
    for (auto& c : kNetworkSwings) {
        tw.devices.network.value = c.network;
        tw.frames(1);
        EXPECT_EQ(button->interactable, c.usable);
    }
}

TEST_F(MainMenu, AWatchedVideoPaysFiftyCoinsOnceAndItsCoinFliesToTheBalance) {
    tapVideoAtCoinsWindow();
    ASSERT_TRUE(ads.showing());
    const int created = adsCreated();
    ads.watchCurrent();
    tw.frames(1);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550);
    EXPECT_EQ(adsCreated(), created + 2) << "one on the reward, one on the close";
    tw.frames(10);
    EXPECT_TRUE(tw.active("Canvas/shopwindow/video/coin_win/holder"));
    EXPECT_EQ(tw.text("Canvas/shopwindow/video/coin_win/holder/text"), "+50");
    const int coinSounds = tw.audio().count("coin");
    tw.seconds(2);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550) << "credited once";
    EXPECT_EQ(tw.text("Canvas/Coin_holder/text"), "550");
    EXPECT_GE(logCount("I AM IN!!!!!!!!!!!!!"), 1);
    EXPECT_EQ(tw.audio().count("coin") - coinSounds, 1) << "\"coin_sound\" plays on arrival";

    // Closed before its reward: no coin, no coins.
    ads.completeLoads();
    tw.frames(1);
    ASSERT_TRUE(tw.tap("Canvas/shopwindow/videobutton"));
    ads.skipCurrent();
    tw.seconds(2);
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550);
}

// With no ad loaded a tap on "Watch AD" does nothing, now or later: no label,
// no new ad, and a load that arrives afterwards plays no video by itself, whether
// the ad was still loading or had failed. Only a tap on a loaded ad shows it.
TEST_F(MainMenu, ATapWithoutALoadedVideoDoesNothingAndNoVideoStartsByItself) {
    const struct {
        const char* how;
        bool failFirst;  // the window's ad fails before the tap
    } cases[] = {{"the ad is still loading", false}, {"the ad failed to load", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        usedStore();
        openMenu();
        menu()->displayshopmenu();
        settle();
        if (c.failFirst) {
            ads.failLoads("No fill");
            tw.frames(1);
            menu()->destroyshopmenu();
            menu()->displayshopmenu();  // asks for a new ad: the last one failed
            settle();
        }
        const int created = adsCreated();
        ASSERT_TRUE(tw.tap("Canvas/shopwindow/videobutton"));
        tw.frames(1);
        EXPECT_FALSE(ads.showing());
        EXPECT_EQ(adsCreated(), created) << "the menu asks for no new ad on a tap";
        EXPECT_FALSE(tw.active("Canvas/shopwindow/Loading"));
        ads.completeLoads();
        tw.seconds(1);
        EXPECT_GE(logCount("HandleRewardedAdLoaded event received"), 1);
        EXPECT_FALSE(ads.showing()) << "a load after the tap shows nothing";
        EXPECT_FALSE(tw.active("Canvas/shopwindow/Loading"));
        ASSERT_TRUE(tw.tap("Canvas/shopwindow/videobutton"));
        tw.frames(1);
        EXPECT_TRUE(ads.showing()) << "a tap on the loaded ad shows it";
        ads.skipCurrent();
        tw.frames(1);
        menu()->destroyshopmenu();
        eng::clearLog();
    }
}

TEST_F(MainMenu, TheClickSoundFollowsTheSoundChoice) {
    usedStore();
    openMenu();
    const struct {
        int sound;
        int clicks;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}};
    for (auto& c : cases) {
        tw.prefs.setInt(progress::kSound, c.sound);
        const int before = tw.audio().count("click");
        menu()->clicksound();
        EXPECT_EQ(tw.audio().count("click") - before, c.clicks) << c.sound;
    }
}

TEST_F(MainMenu, TheLinksOpenTheirPagesAndTheRateWindowStaysOpen) {
    usedStore();
    openMenu();
    tw.devices.app.id = "com.example.isle";
    ASSERT_TRUE(tw.tap("Canvas/buttons/rate"));
    settle();
    ASSERT_TRUE(tw.tap("Canvas/ratewindow/rate"));
    ASSERT_EQ(tw.devices.url.opened.size(), 1u);
    EXPECT_EQ(tw.devices.url.opened[0],
              std::string(config::kStoreUrl) + "/store/apps/details?id=com.example.isle");
    EXPECT_TRUE(menu()->ratedisplayed);
    EXPECT_TRUE(tw.active("Canvas/ratewindow"));
    tw.pressBack();
    ASSERT_TRUE(tw.tap("Canvas/facebook"));
    ASSERT_TRUE(tw.tap("Canvas/privacy"));
    ASSERT_EQ(tw.devices.url.opened.size(), 3u);
    EXPECT_EQ(tw.devices.url.opened[1], config::kSocialUrl);
    EXPECT_EQ(tw.devices.url.opened[2], config::kPrivacyUrl);
}

TEST_F(MainMenu, PlayLoadsTheMapAndLeaveQuits) {
    usedStore();
    openMenu();
    ASSERT_TRUE(tw.tap("Canvas/buttons/exit"));
    settle();
    ASSERT_TRUE(tw.tap("Canvas/exitwindow/yes"));
    EXPECT_EQ(tw.devices.app.quitCalls, 1);
    tw.pressBack();
    ASSERT_TRUE(tw.tap("Canvas/play"));
    tw.frames(1);
    EXPECT_EQ(tw->activeSceneName(), "Map");
}

TEST_F(MainMenu, TheApplicationPausePausesAllSound) {
    usedStore();
    openMenu();
    tw->appPause(true);
    EXPECT_TRUE(tw.audio().paused);
    EXPECT_EQ(logCount("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"), 1);
    tw->appPause(false);
    EXPECT_FALSE(tw.audio().paused);
    EXPECT_EQ(logCount("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"), 1);
    EXPECT_EQ(logCount("GAME NOT PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"), 0);
    EXPECT_FALSE(menu()->exitdisplayed) << "no window opens";
}

}  // namespace
}  // namespace test
