// The rewarded-video steps shared by the level controller and the menu
// controller. A controller C has the fields rewardedAd, userrewarded and
// shopwindow, the six handlers and requestrewardedad; each keeps its own
// differences (when to initialise the SDK, what a tap without a loaded ad does,
// which coin flies).
#pragma once

#include <memory>
#include <utility>

#include "engine/log.h"
#include "engine/services.h"
#include "engine/world.h"
#include "game_config.h"
#include "rewards/lerpcoin.h"
#include "rewards/video_offer.h"

namespace level::ads {

// A new ad for the game's unit replaces c.rewardedAd, with c's six handlers owned
// by c's object (an ad reporting after the scene has gone reaches nobody), and
// loads. The ad asked for before lives on with its handlers, held by the newest.
template <class C>
void request(C& c) {
    std::shared_ptr<eng::RewardedAd> previous = std::move(c.rewardedAd);
    c.rewardedAd = c.world().services().ads->createRewardedAd(config::kAdUnitId);
    eng::RewardedAd& ad = *c.rewardedAd;
    const eng::ObjRef owner = &c.gameObject();
    C* self = &c;
    ad.onLoaded.add(owner, [self](eng::RewardedAd& s) { self->HandleRewardedAdLoaded(s); });
    ad.onFailedToLoad.add(owner, [self](eng::RewardedAd& s, const eng::AdError& e) {
        self->HandleRewardedAdFailedToLoad(s, e);
    });
    ad.onOpening.add(owner, [self](eng::RewardedAd& s) { self->HandleRewardedAdOpening(s); });
    ad.onFailedToShow.add(owner, [self](eng::RewardedAd& s, const eng::AdError& e) {
        self->HandleRewardedAdFailedToShow(s, e);
    });
    ad.onUserEarnedReward.add(
        owner, [self](eng::RewardedAd& s, const eng::AdReward& r) { self->HandleUserEarnedReward(s, r); });
    ad.onClosed.add(owner, [self, previous](eng::RewardedAd& s) {
        (void)previous;  // held for as long as this ad lives
        self->HandleRewardedAdClosed(s);
    });
    ad.load(eng::AdRequest{});
}

inline bool loaded(const std::shared_ptr<eng::RewardedAd>& ad) { return ad && ad->isLoaded(); }

// The four events that only log: a loaded ad waits for the player's next tap, and
// a failed load is not retried until the next request.
inline void onLoaded() { eng::log("HandleRewardedAdLoaded event received"); }

inline void onFailedToLoad(const eng::AdError& error) {
    eng::log("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

inline void onOpening() { eng::log("HandleRewardedAdOpening event received"); }

inline void onFailedToShow(const eng::AdError& error) {
    eng::log("HandleRewardedAdFailedToShow event received with message: " + error.message);
}

template <class C>
void onEarnedReward(C& c) {
    c.requestrewardedad();
    c.userrewarded = true;
}

// Closed: an earned reward goes to the balance at once, once, and coin (may be
// null) flies to show it; then a new ad is asked for.
template <class C>
void onClosed(C& c, eng::GameObject* coin) {
    eng::log("HandleRewardedAdClosed event received");
    if (c.userrewarded) {
        payvideoreward(c, coin);
        c.userrewarded = false;
    }
    c.requestrewardedad();
}

}  // namespace level::ads
