// The main menu's controller on "Main_Menu"'s "Main Camera": the first-run
// set-up and the count of menu starts, the five windows (coins, rate, settings,
// exit, tutorial) with their overlay, the back key, the video offer of the coins
// window, the links, and pausing all sound with the application.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/services.h"

namespace menus {

class main_menu : public eng::Behaviour {
public:
    eng::ObjRef shopwindow;  // the coins window
    bool shopdisplayed = false;
    eng::ObjRef ratewindow;
    bool ratedisplayed = false;
    eng::ObjRef settingswindow;  // its ticks are driven by settings
    bool settingsdisplayed = false;
    eng::ObjRef exitwindow;
    bool exitdisplayed = false;
    eng::ObjRef tutorialwindow;  // carries the tutorial lesson
    bool tutorialdisplayed = false;
    eng::ObjRef black;        // the overlay behind any open window
    eng::ObjRef coinholder;   // the balance, shown only with the coins window
    eng::ObjRef videobutton;  // the coins window's video button
    std::shared_ptr<eng::RewardedAd> rewardedAd;
    bool userrewarded = false;  // the ad now showing has earned its reward
    eng::ObjRef pirate;
    eng::ObjRef buttons;  // the group of round buttons
    eng::ObjRef play;

    void onStart() override;
    void onFrame() override;  // the back key, then the video button's state
    void onAppPause(bool paused) override;

    void startgame();
    void exitgame();
    void displayshopmenu();
    void destroyshopmenu();
    void ratemenu();
    void destroyratemenu();
    void settingsmenu();
    void destroysettingsmenu();
    void exitmenu();
    void destroyexitmenu();
    void tutorialmenu();
    void destroytutorialmenu();
    void clicksound();
    void rateus();  // the rate window stays open
    void facebook();
    void privacypolicy();
    // On a fresh store ("gamecount" 0) writes the first-run defaults; then counts
    // this start of the menu.
    void assigndefaultcoin();

    // Rewarded videos: the menu never initialises the SDK; a tap shows the loaded
    // ad and, with none loaded, does nothing (asks for none, and a load that
    // arrives later shows nothing by itself).
    void requestrewardedad();
    void showrewardedad();
    void HandleRewardedAdLoaded(eng::RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(eng::RewardedAd& sender, const eng::AdError& error);
    void HandleRewardedAdOpening(eng::RewardedAd& sender);
    void HandleRewardedAdFailedToShow(eng::RewardedAd& sender, const eng::AdError& error);
    void HandleUserEarnedReward(eng::RewardedAd& sender, const eng::AdReward& reward);
    // An earned reward always flies from the coins window's "video/coin_win".
    void HandleRewardedAdClosed(eng::RewardedAd& sender);
    eng::Routine coinfloat(eng::ObjRef gameobj, int coincount);
};

}  // namespace menus
