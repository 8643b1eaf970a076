// A rewarded-ad SDK for tests, driven by hand: loads finish or fail when told,
// videos open on show and run to their reward or close when told. Every event is
// queued and delivered from update(world), as a real SDK's would be.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "platform/desktop/desktop_ads.h"

namespace platform {

class FakeAdSdk : public eng::AdSdk, public AdControl {
public:
    class Ad;

    FakeAdSdk() = default;
    ~FakeAdSdk() override;
    void initialize(std::function<void()> done) override;
    std::shared_ptr<eng::RewardedAd> createRewardedAd(const std::string& unitId) override;
    void update(eng::World& world) override;

    // Every load now pending succeeds (loaded) or fails with message; returns how
    // many there were. The events arrive at the next update.
    int completeLoads();
    int failLoads(const std::string& message);
    // Only the nth of the loads now pending, counted in the order the ads were made
    // (-1 the newest), succeeds or fails; false when there is no such load.
    bool completeLoad(int nth);
    bool failLoad(int nth, const std::string& message);
    bool watchCurrent() override;
    bool skipCurrent() override;

    int initializeCalls() const { return initializeCalls_; }
    int pendingLoads() const;
    size_t queuedEvents() const { return events_.size(); }
    bool showing() const { return static_cast<bool>(current_); }
    // The unit identifier of every ad created, in order.
    const std::vector<std::string>& createdUnits() const { return units_; }
    int loadRequests() const { return loadRequests_; }

    double rewardAmount = 10;
    std::string rewardType = "coins";

private:
    friend class Ad;
    std::shared_ptr<Ad> pendingLoad(int nth) const;
    int initializeCalls_ = 0;
    int loadRequests_ = 0;
    std::vector<std::string> units_;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<Ad> current_;
    std::deque<std::function<void()>> events_;
};

}  // namespace platform
