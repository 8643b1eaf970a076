/*
 * Stands in for sharing, audio and ads by writing down what was asked instead of reaching a
 * device. Share requests write into records held by the sheet that made them, so a test reads the
 * sheet and not the request. Time passes only through the update() calls: they end one-shot voices
 * and deliver the ad start-up callback.
 */
#include "engine/null_services.h"

namespace eng {

namespace {

// Holds an index and not a pointer to its record, because creating another request can reallocate
// the vector. The sheet must outlive the request.
class RecordedShare : public ShareRequest {
public:
    RecordedShare(NullShare& sheet, size_t index) : sheet_(sheet), index_(index) {}
    void addFile(const std::string& path, const std::string& mimeType) override {
        note("addFile");
        request().files.push_back({path, mimeType});
    }
    void setSubject(const std::string& subject) override {
        note("setSubject");
        request().subject = subject;
    }
    void setText(const std::string& text) override {
        note("setText");
        request().text = text;
    }
    void share() override {
        note("share");
        request().shared = true;
    }

private:
    NullShare::Request& request() { return sheet_.requests[index_]; }
    void note(const char* call) { sheet_.calls.push_back(std::string(call) + " " + std::to_string(index_)); }
    NullShare& sheet_;
    size_t index_;
};

}  // namespace

std::unique_ptr<ShareRequest> NullShare::createRequest() {
    const size_t index = requests.size();
    requests.emplace_back();
    calls.push_back("create " + std::to_string(index));
    return std::make_unique<RecordedShare>(*this, index);
}

int NullAudio::play(const std::string& clip, bool loop, float volume) {
    plays.push_back(clip);
    playCalls.push_back({clip, loop, volume});
    // Numbers start at 0 and are not reused, so a stale number cannot reach a later voice.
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
            // Two updates of 0.5 bring 1.0 to exactly 0, which already ends the voice.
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
    // A repeated call is counted, but its callback is dropped.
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
        // Flag set and callback moved out before the call, so a nested update() cannot run it
        // twice.
        auto done = std::move(pendingDone_);
        pendingDone_ = nullptr;
        if (done) done();
    }
}

}  // namespace eng
