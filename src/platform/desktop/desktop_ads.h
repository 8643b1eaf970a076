// The desktop's rewarded-ad SDK: ads "load" after a short real-time delay and
// "play" as a full-screen overlay of engine objects with a real-time countdown.
// Like a real ad network it needs the device's network: a load that ends while the
// world's network service reports no reachability fails with "No network".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/services.h"

namespace platform {

// What the scenario runner (and tests) can do to the video now showing.
class AdControl {
public:
    virtual ~AdControl() = default;
    // The video now showing runs to its reward and is closed; false when none is.
    virtual bool watchCurrent() = 0;
    // The video now showing is closed before its reward; false when none is.
    virtual bool skipCurrent() = 0;
};

class DesktopAdSdk : public eng::AdSdk, public AdControl {
public:
    enum class Mode { Normal, Fail, Never };
    static constexpr double kLoadSeconds = 0.5;   // real time from load to the loaded event
    static constexpr double kVideoSeconds = 5.0;  // real time from opening to the reward
    static constexpr double kRewardAmount = 10;
    static constexpr const char* kRewardType = "coins";
    static constexpr const char* kOverlayName = "AdVideo";
    static constexpr const char* kFailMessage = "No fill (desktop test option --ads-fail)";
    static constexpr const char* kOfflineMessage = "No network";
    static constexpr int kOverlaySortingOrder = 1000;

    explicit DesktopAdSdk(Mode mode = Mode::Normal);
    ~DesktopAdSdk() override;

    void initialize(std::function<void()> done) override;
    std::shared_ptr<eng::RewardedAd> createRewardedAd(const std::string& unitId) override;
    // Advances loads and the video on the world's unscaled clock and delivers every
    // event that is due, in the order they arose.
    void update(eng::World& world) override;

    bool watchCurrent() override;
    bool skipCurrent() override;
    bool showing() const { return video_.ad != nullptr; }
    bool initialized() const { return initialized_; }

    class Ad;

private:
    friend class Ad;
    void requestLoad(const std::shared_ptr<Ad>& ad);
    void requestShow(const std::shared_ptr<Ad>& ad);
    void buildOverlay(eng::World& world);
    void endVideo(eng::World& world);
    void showProgress(double done);  // 0 at the start, 1 at the reward

    struct PendingLoad {
        std::weak_ptr<Ad> ad;
        uint64_t serial;   // the ad's load serial when requested; a newer load replaces it
        double startedAt;  // < 0: starts at the next update
    };
    struct Video {
        std::shared_ptr<Ad> ad;
        bool opened = false;  // overlay built, opening delivered
        double startedAt = 0;
        bool rewarded = false;
        bool forceReward = false;
        bool closeRequested = false;
        eng::ObjRef root;
        eng::CompRef<eng::Text> countdown;
        eng::ObjRef fill;  // the progress bar's filled part, and its knob
        eng::ObjRef knob;
        uint64_t serial = 0;
    };

    Mode mode_;
    bool initialized_ = false;
    double now_ = -1;  // the world's unscaled time at the last update
    std::vector<PendingLoad> loads_;
    // Events due at the next update, and the ones being delivered: both keep
    // their memory, so a frame with events to deliver allocates nothing.
    std::vector<std::function<void()>> events_;
    std::vector<std::function<void()>> delivering_;
    Video video_;
    uint64_t videoSerial_ = 0;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
