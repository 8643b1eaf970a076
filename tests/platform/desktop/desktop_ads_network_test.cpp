// The desktop rewarded-ad stand-in needs the network, as a real ad network does: a
// load that ends while the device reports no reachability fails with "No network".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop_ads.h"
#include "support/test_world.h"

namespace {

struct Loads {
    std::vector<std::string> outcomes;  // "loaded", or the failure's message

    void attach(eng::RewardedAd& ad, eng::ObjRef owner) {
        ad.onLoaded.add(owner, [this](eng::RewardedAd&) { outcomes.push_back("loaded"); });
        ad.onFailedToLoad.add(
            owner, [this](eng::RewardedAd&, const eng::AdError& e) { outcomes.push_back(e.message); });
    }
};

class DesktopAdsNetwork : public ::testing::Test {
protected:
    std::unique_ptr<platform::DesktopAdSdk> sdk;
    test::TestWorld tw;

    void start(platform::DesktopAdSdk::Mode m = platform::DesktopAdSdk::Mode::Normal) {
        eng::setLogEcho(false);
        sdk = std::make_unique<platform::DesktopAdSdk>(m);
        eng::Services s = tw.devices.services();
        s.ads = sdk.get();
        tw->setServices(s);
        if (!tw->hasScene("s")) tw->addScene("s", [](eng::World& w) { w.create("Owner"); });
        tw.loadScene("s");
    }
    ~DesktopAdsNetwork() override {
        tw->setServices(tw.devices.services());  // the world outlives the SDK
    }
    // Loads one ad with the network as given and waits long enough for its answer.
    std::vector<std::string> loadOne(eng::Reachability network, Loads& loads,
                                     std::shared_ptr<eng::RewardedAd>& ad) {
        tw.devices.network.value = network;
        ad = sdk->createRewardedAd("unit");
        loads.attach(*ad, tw.obj("Owner"));
        ad->load({});
        tw.seconds(static_cast<float>(platform::DesktopAdSdk::kLoadSeconds) + 0.1f);
        return loads.outcomes;
    }
};

TEST_F(DesktopAdsNetwork, ALoadNeedsTheNetwork) {
    using R = eng::Reachability;
    using M = platform::DesktopAdSdk::Mode;
    const struct {
        M mode;
        R network;
        const char* outcome;
        bool loaded;
    } cases[] = {
        {M::Normal, R::NotReachable, "No network", false},
        {M::Normal, R::ViaCarrierDataNetwork, "loaded", true},
        {M::Normal, R::ViaLocalAreaNetwork, "loaded", true},
        // Offline is what the player meets first, whatever the test option.
        {M::Fail, R::NotReachable, "No network", false},
        {M::Fail, R::ViaLocalAreaNetwork, platform::DesktopAdSdk::kFailMessage, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + " / network " + std::to_string(static_cast<int>(c.network)));
        start(c.mode);
        Loads loads;
        std::shared_ptr<eng::RewardedAd> ad;
        EXPECT_EQ(loadOne(c.network, loads, ad), std::vector<std::string>{c.outcome});
        EXPECT_EQ(ad->isLoaded(), c.loaded);
        ad.reset();
        sdk.reset();
        tw->setServices(tw.devices.services());
    }
}

TEST_F(DesktopAdsNetwork, AnOfflineAdCannotShowAndTheNextLoadOnlineSucceeds) {
    start();
    Loads offline;
    std::shared_ptr<eng::RewardedAd> first;
    ASSERT_EQ(loadOne(eng::Reachability::NotReachable, offline, first),
              std::vector<std::string>{"No network"});
    first->show();
    tw.frames(2);
    EXPECT_FALSE(sdk->showing());
    Loads online;
    std::shared_ptr<eng::RewardedAd> second;
    EXPECT_EQ(loadOne(eng::Reachability::ViaLocalAreaNetwork, online, second),
              std::vector<std::string>{"loaded"});
    second->show();
    tw.frames(2);
    EXPECT_TRUE(sdk->showing());
}

}  // namespace
