#include "engine/null_services.h"

namespace eng {

int NullAudio::play(const std::string& clip, bool loop, float volume) {
    plays.push_back(clip);
    playCalls.push_back({clip, loop, volume});
    const int voice = next_++;
    voices_[voice] = Voice{loop, 1.0f};
    return voice;
}

void NullAudio::stop(int voice) { voices_.erase(voice); }

bool NullAudio::isPlaying(int voice) const { return voices_.count(voice) != 0; }

void NullAudio::update(float realDt) {
    if (paused) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->second.loop) {
            it->second.left -= realDt;
            if (it->second.left <= 0) {
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

int NullAudio::count(const std::string& clip) const {
    int n = 0;
    for (auto& p : plays) n += p == clip;
    return n;
}

void NullAds::initialize(std::function<void()> done) {
    ++initializeCalls;
    if (initializeCalls > 1) return;
    pendingDone_ = std::move(done);
}

std::shared_ptr<RewardedAd> NullAds::createRewardedAd(const std::string& unitId) {
    auto ad = std::make_shared<NullRewardedAd>(unitId);
    ads.push_back(ad);
    return ad;
}

void NullAds::update(World&) {
    if (initializeCalls > 0 && !initialized) {
        initialized = true;
        auto done = std::move(pendingDone_);
        pendingDone_ = nullptr;
        if (done) done();
    }
}

}  // namespace eng
