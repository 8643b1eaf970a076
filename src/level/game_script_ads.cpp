// Rewarded videos in a level: the SDK and the first ad at the level's start, the
// video offer beside the challenge window, and the six ad events.
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "level/game_script.h"
#include "level/lerpcoin.h"

namespace level {

void game_script::startrewardedvideo() {
    world().services().ads->initialize([] {});
    requestrewardedad();

    // The offer goes where the victory window stands: straight under "Canvas".
    eng::GameObject* canvas = victorywindow ? victorywindow->parent() : world().find("Canvas");
    if (eng::GameObject* offer = world().instantiate("video_coin", canvas)) {
        offer->localScale = {1, 1, 1};
        offer->localPosition = {0, -550, 0};
        offer->name = "video_coin";
    }
}

void game_script::requestrewardedad() {
    // The ad asked for before lives on with its handlers, so its events still reach
    // this controller. The newest ad holds it; discarding the newest with the
    // controller discards them all.
    std::shared_ptr<eng::RewardedAd> previous = std::move(rewardedAd);
    rewardedAd = world().services().ads->createRewardedAd(config::kAdUnitId);
    const eng::ObjRef owner = &gameObject();
    rewardedAd->onLoaded.add(owner, [this](eng::RewardedAd& s) { HandleRewardedAdLoaded(s); });
    rewardedAd->onFailedToLoad.add(
        owner, [this](eng::RewardedAd& s, const eng::AdError& e) { HandleRewardedAdFailedToLoad(s, e); });
    rewardedAd->onOpening.add(owner, [this](eng::RewardedAd& s) { HandleRewardedAdOpening(s); });
    rewardedAd->onFailedToShow.add(
        owner, [this](eng::RewardedAd& s, const eng::AdError& e) { HandleRewardedAdFailedToShow(s, e); });
    rewardedAd->onUserEarnedReward.add(
        owner, [this](eng::RewardedAd& s, const eng::AdReward& r) { HandleUserEarnedReward(s, r); });
    rewardedAd->onClosed.add(owner, [this, previous](eng::RewardedAd& s) {
        (void)previous;  // held for as long as this ad lives
        HandleRewardedAdClosed(s);
    });
    rewardedAd->load(eng::AdRequest{});
}

void game_script::showrewardedad() {
    if (rewardedAd && rewardedAd->isLoaded())
        rewardedAd->show();
    else
        requestrewardedad();
}

void game_script::HandleRewardedAdLoaded(eng::RewardedAd& /*sender*/) {
    eng::log("HandleRewardedAdLoaded event received");
}

void game_script::HandleRewardedAdFailedToLoad(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    eng::log("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

void game_script::HandleRewardedAdOpening(eng::RewardedAd& /*sender*/) {
    eng::log("HandleRewardedAdOpening event received");
}

void game_script::HandleRewardedAdFailedToShow(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    eng::log("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

void game_script::HandleUserEarnedReward(eng::RewardedAd& /*sender*/, const eng::AdReward& /*reward*/) {
    requestrewardedad();
    userrewarded = true;
}

void game_script::HandleRewardedAdClosed(eng::RewardedAd& /*sender*/) {
    eng::log("HandleRewardedAdClosed event received");
    if (userrewarded) {
        // The 50 coins (whatever the ad reports) are the player's now; the coin of
        // the offer the player is looking at, the coins window's row, else the offer
        // beside the challenge window, flies to show them.
        eng::GameObject* coin = nullptr;
        if (shopwindow) {
            if (shopdisplayed) {
                coin = shopwindow->child("video/coin_win");
            } else if (eng::GameObject* canvas = shopwindow->parent()) {
                coin = canvas->child("video_coin/coin_win");
            }
        }
        payvideoreward(*this, coin);
        userrewarded = false;
    }
    requestrewardedad();
}

}  // namespace level
