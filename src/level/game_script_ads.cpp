// Rewarded videos in a level: the SDK and the first ad at the level's start, the
// video offer beside the challenge window, and the six ad events.
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "game_config.h"
#include "level/game_script.h"
#include "rewards/lerpcoin.h"
#include "rewards/rewarded_ads.h"
#include "rewards/video_offer.h"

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

void game_script::requestrewardedad() { ads::request(*this); }

void game_script::showrewardedad() {
    // Without a loaded ad a tap only asks for a new one: a video never starts
    // later by itself, long after the tap.
    if (ads::loaded(rewardedAd))
        rewardedAd->show();
    else
        requestrewardedad();
}

void game_script::HandleRewardedAdLoaded(eng::RewardedAd& /*sender*/) { ads::onLoaded(); }

void game_script::HandleRewardedAdFailedToLoad(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    ads::onFailedToLoad(error);
}

void game_script::HandleRewardedAdOpening(eng::RewardedAd& /*sender*/) { ads::onOpening(); }

void game_script::HandleRewardedAdFailedToShow(eng::RewardedAd& /*sender*/, const eng::AdError& error) {
    ads::onFailedToShow(error);
}

void game_script::HandleUserEarnedReward(eng::RewardedAd& /*sender*/, const eng::AdReward& /*reward*/) {
    ads::onEarnedReward(*this);
}

void game_script::HandleRewardedAdClosed(eng::RewardedAd& /*sender*/) {
    // The coin of the offer the player is looking at flies to show the 50 coins:
    // the coins window's row, else the offer beside the challenge window.
    eng::GameObject* coin = nullptr;
    if (shopwindow) {
        if (shopdisplayed)
            coin = shopwindow->child("video/coin_win");
        else if (eng::GameObject* canvas = shopwindow->parent())
            coin = canvas->child("video_coin/coin_win");
    }
    ads::onClosed(*this, coin);
}

}  // namespace level
