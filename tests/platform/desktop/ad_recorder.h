// Records the six rewarded-ad events of one ad as short strings, and the thread
// each arrived on.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/services.h"

struct AdRecorder {
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    void attach(eng::RewardedAd& ad, eng::ObjRef owner) {
        auto note = [this](std::string s) {
            events.push_back(std::move(s));
            threads.push_back(std::this_thread::get_id());
        };
        ad.onLoaded.add(owner, [note](eng::RewardedAd&) { note("loaded"); });
        ad.onFailedToLoad.add(
            owner, [note](eng::RewardedAd&, const eng::AdError& e) { note("failed to load: " + e.message); });
        ad.onOpening.add(owner, [note](eng::RewardedAd&) { note("opening"); });
        ad.onFailedToShow.add(
            owner, [note](eng::RewardedAd&, const eng::AdError& e) { note("failed to show: " + e.message); });
        ad.onUserEarnedReward.add(owner, [note](eng::RewardedAd&, const eng::AdReward& r) {
            note("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        });
        ad.onClosed.add(owner, [note](eng::RewardedAd&) { note("closed"); });
    }
};
