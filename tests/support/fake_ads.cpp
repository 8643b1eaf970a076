#include "support/fake_ads.h"

namespace platform {

class FakeAdSdk::Ad : public eng::RewardedAd, public std::enable_shared_from_this<FakeAdSdk::Ad> {
public:
    explicit Ad(FakeAdSdk* sdk) : sdk_(sdk) {}
    void load(const eng::AdRequest& /*request*/) override {
        loaded_ = false;
        loading_ = sdk_ != nullptr;
        if (sdk_) ++sdk_->loadRequests_;
    }
    bool isLoaded() const override { return loaded_; }
    void show() override {
        if (!sdk_) return;
        auto self = shared_from_this();
        if (sdk_->current_ || !loaded_) {
            const std::string msg = sdk_->current_ ? "Another ad is showing" : "The ad is not loaded";
            sdk_->events_.push_back([self, msg] { self->onFailedToShow(*self, eng::AdError{msg}); });
            return;
        }
        loaded_ = false;
        sdk_->current_ = self;
        sdk_->events_.push_back([self] { self->onOpening(*self); });
    }

    FakeAdSdk* sdk_;
    bool loaded_ = false;
    bool loading_ = false;
};

FakeAdSdk::~FakeAdSdk() {
    for (auto& w : ads_)
        if (auto a = w.lock()) a->sdk_ = nullptr;
}

void FakeAdSdk::initialize(std::function<void()> done) {
    if (initializeCalls_++ > 0) return;
    if (done) events_.push_back(std::move(done));
}

std::shared_ptr<eng::RewardedAd> FakeAdSdk::createRewardedAd(const std::string& unitId) {
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    auto ad = std::make_shared<Ad>(this);
    units_.push_back(unitId);
    ads_.push_back(ad);
    return ad;
}

int FakeAdSdk::pendingLoads() const {
    int n = 0;
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->loading_) ++n;
    return n;
}

int FakeAdSdk::completeLoads() {
    int n = 0;
    for (auto& w : ads_) {
        auto a = w.lock();
        if (!a || !a->loading_) continue;
        a->loading_ = false;
        a->loaded_ = true;
        events_.push_back([a] { a->onLoaded(*a); });
        ++n;
    }
    return n;
}

int FakeAdSdk::failLoads(const std::string& message) {
    int n = 0;
    for (auto& w : ads_) {
        auto a = w.lock();
        if (!a || !a->loading_) continue;
        a->loading_ = false;
        events_.push_back([a, message] { a->onFailedToLoad(*a, eng::AdError{message}); });
        ++n;
    }
    return n;
}

std::shared_ptr<FakeAdSdk::Ad> FakeAdSdk::pendingLoad(int nth) const {
    std::vector<std::shared_ptr<Ad>> pending;
    for (auto& w : ads_)
        if (auto a = w.lock(); a && a->loading_) pending.push_back(a);
    const int n = static_cast<int>(pending.size());
    const int i = nth < 0 ? n + nth : nth;
    return i >= 0 && i < n ? pending[static_cast<size_t>(i)] : nullptr;
}

bool FakeAdSdk::completeLoad(int nth) {
    auto a = pendingLoad(nth);
    if (!a) return false;
    a->loading_ = false;
    a->loaded_ = true;
    events_.push_back([a] { a->onLoaded(*a); });
    return true;
}

bool FakeAdSdk::failLoad(int nth, const std::string& message) {
    auto a = pendingLoad(nth);
    if (!a) return false;
    a->loading_ = false;
    events_.push_back([a, message] { a->onFailedToLoad(*a, eng::AdError{message}); });
    return true;
}

bool FakeAdSdk::watchCurrent() {
    if (!current_) return false;
    auto a = std::move(current_);
    const eng::AdReward reward{rewardType, rewardAmount};
    events_.push_back([a, reward] { a->onUserEarnedReward(*a, reward); });
    events_.push_back([a] { a->onClosed(*a); });
    return true;
}

bool FakeAdSdk::skipCurrent() {
    if (!current_) return false;
    auto a = std::move(current_);
    events_.push_back([a] { a->onClosed(*a); });
    return true;
}

void FakeAdSdk::update(eng::World& /*world*/) {
    std::deque<std::function<void()>> due;
    due.swap(events_);
    for (auto& e : due) e();
}

}  // namespace platform
