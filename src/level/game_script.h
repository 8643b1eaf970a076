// The level controller on a level scene's "Main Camera": the level's designer
// data and the public flags every behaviour of the level reads, the alignment of
// the top controls, the level start, and the scene changes.
#pragma once

#include <memory>
#include <string>

#include "engine/behaviour.h"
#include "engine/services.h"
#include "rewards/coin_credit.h"

namespace level {

class game_script : public eng::Behaviour, public CoinCreditKeeper {
public:
    int levelnumber = 0;    // parsed from the scene's name at start
    int maxlevels = 0;      // the last level: the levels file's count (80 shipped), set by the scene
    int gametime = 0;       // designer: time allowance in seconds
    std::string equation;   // designer: the level's puzzle
    int hintspossible = 0;  // the equation's operators: the hints on offer
    eng::ObjRef targetnumberballoon;  // designer: shows the target number
    bool freezegametime = false;      // tiles ignore taps while set
    eng::ObjRef pausewindow;          // designer
    eng::ObjRef victorywindow;        // designer; a direct child of "Canvas"
    eng::ObjRef failedwindow;         // designer
    eng::ObjRef shopwindow;           // designer; a direct child of "Canvas"
    eng::ObjRef challengewindow;      // designer
    eng::ObjRef black;                // designer: the dark overlay behind windows
    bool gamepausedstatus = false;    // the pause window is open
    int starsacquired = 0;            // stars the victory window shows
    bool victorydisplayed = false;
    bool victoryachieved = false;
    bool victoryparadeactive = false;
    bool faileddisplayed = false;
    bool shopdisplayed = false;
    bool challengedisplayed = false;
    std::shared_ptr<eng::RewardedAd> rewardedAd;
    float targetnumber = 0;
    bool userrewarded = false;       // the video playing has earned its reward, paid as it closes
    int hintcount = 0;               // hints bought so far
    bool startcalculations = false;  // the board evaluates its chain from the level's start
    int multcount = 0;               // the win's coin reward: 5 up to level 9, 5 more from each tenth level
    bool rewarddeserved = false;     // this win is the first of the level and earns multcount
    // Where the menu buttons and the failure window lead: the main menu, or the
    // map for a day's puzzle, which is reached from there.
    std::string menuscene = "Main_Menu";
    eng::ObjRef calendarwindow;      // designer: a day's puzzle's calendar; none in a level
    bool calendardisplayed = false;  // the calendar window is open

    void onCreate() override;
    void onStart() override;

    // The pause, coins, challenge or calendar window is open.
    bool playWindowOpen() const;
    // The level is being played: not won, and no pause, coins or challenge window
    // open. The level's idle twitches run only then.
    bool playing() const;
    // Operator tiles take taps: the level is being played and the board is not frozen.
    bool acceptsInput() const;
    // The victory window's coin, while the window shows, flies coins paid as it opened.
    bool holdsCoinsOf(const eng::GameObject& coin) const override;

    // Puts "challenge" level with "Pausebutton" on the other side, and
    // "Coin_holder" at the challenge button's designed height.
    void preparesafearea();
    void restartlevel();
    void loadnextlevel();
    void loadmainmenu();

    // --- windows, back key, ads and hints
    void onFrame() override;  // the back key
    void onAppPause(bool paused) override;
    // The pause, coins and challenge windows; each opening is refused while a
    // window that excludes it is open.
    // The destroy operations hide their window (it is kept for the next
    // opening); destroypausemenu also lets time run again.
    void displaypausemenu();
    void destroypausemenu();
    void displayshopmenu();
    void destroyshopmenu();
    void displaychallengemenu();
    void destroychallengemenu();
    // The calendar of a day's puzzle, opened only while no other window is.
    void displaycalendarmenu();
    void destroycalendarmenu();
    // The victory and failure windows stand alone: opening one first closes the
    // coins and challenge windows, as their own close operations do.
    void closeplaywindows();
    void clicksound();
    void rateus();
    // Rewarded videos. The handlers are registered with this object as owner, so
    // an ad that reports after the level has gone reaches nobody.
    void startrewardedvideo();  // the end of the level start: SDK, first ad, "video_coin"
    void requestrewardedad();
    void showrewardedad();
    void HandleRewardedAdLoaded(eng::RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(eng::RewardedAd& sender, const eng::AdError& error);
    void HandleRewardedAdOpening(eng::RewardedAd& sender);
    void HandleRewardedAdFailedToShow(eng::RewardedAd& sender, const eng::AdError& error);
    void HandleUserEarnedReward(eng::RewardedAd& sender, const eng::AdReward& reward);
    void HandleRewardedAdClosed(eng::RewardedAd& sender);
    // Hints: 50 coins reveal the next operator in the equation's order.
    void tipoption();
    void activatehint();

    // --- victory, failure and coins
    // Opens the victory window once, and never over the failure window: a first
    // win credits the level's coins and unlocks the next level at once, before
    // any animation.
    void displayvictorymenu();
    // Opens the failure window once and stops the level music.
    void displayfailedmenu();
    // Called when the victory window's coin starts: the counter may count again,
    // and a first win sends its coins flying to the counter.
    void rewardcoins();
    // Waits 0.1 s, then starts gameobj's flying coin with coincount coins.
    eng::Routine coinfloat(eng::ObjRef gameobj, int coincount);

private:
    void hideoverlay();
};

// The coins of a win of level `level`: 5 up to level 9, 5 more from each tenth.
int levelCoins(int level);

// A scene name read as a whole decimal number; anything else gives 0.
int levelNumberFromSceneName(const std::string& name);

}  // namespace level
