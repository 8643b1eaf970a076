// The desktop rewarded-ad SDK and its scriptable test double: the six events, in
// order, delivered from the frame loop and never from inside the call that caused
// them; handlers of destroyed owners dropped.
#include <gtest/gtest.h>

#include <thread>

#include "ad_recorder.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/desktop/desktop_ads.h"
#include "support/fake_ads.h"
#include "support/test_world.h"

namespace {

using Strings = std::vector<std::string>;

// The shared test world with the given SDK as its ad service and a scene of two
// owner objects.
struct AdWorld : test::TestWorld {
    explicit AdWorld(eng::AdSdk& sdk) {
        eng::setLogEcho(false);
        eng::Services s = devices.services();
        s.ads = &sdk;
        world.setServices(s);
        world.addScene("s", [](eng::World& w) {
            w.create("Owner");
            w.create("Other");
        });
        world.loadSceneNow("s");
    }
};

// ---- the desktop SDK

// A desktop SDK in its default mode with one ad whose events `rec` records for
// the object "Owner".
class DesktopAds : public ::testing::Test {
protected:
    platform::DesktopAdSdk sdk;
    AdWorld aw{sdk};
    std::shared_ptr<eng::RewardedAd> ad = sdk.createRewardedAd("unit");
    AdRecorder rec;

    DesktopAds() { rec.attach(*ad, aw.world.find("Owner")); }

    // Loads (a desktop load takes half a second) and shows the ad.
    void loadAndShow() {
        ad->load({});
        aw.seconds(0.6);
        ad->show();
    }
};

TEST_F(DesktopAds, LoadShowRewardCloseInOrderOnTheFrameLoop) {
    ad->load({});
    EXPECT_TRUE(rec.events.empty()) << "nothing is delivered from inside load()";
    aw.seconds(0.4);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(ad->isLoaded());
    aw.seconds(0.2);
    EXPECT_EQ(rec.events, Strings{"loaded"});
    EXPECT_TRUE(ad->isLoaded());

    ad->show();
    EXPECT_EQ(rec.events.size(), 1u) << "nothing is delivered from inside show()";
    aw.frames(1);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening"}));
    EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
    ASSERT_NE(aw.world.findPath("AdVideo"), nullptr);
    eng::GameObject* countdown = aw.world.findPath("AdVideo/Countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->get<eng::Text>()->text, "Reward in 5");

    // The countdown runs on real time: a paused game does not hold it up.
    aw.world.setTimeScale(0);
    aw.seconds(4.5);
    EXPECT_EQ(countdown->get<eng::Text>()->text, "Reward in 1");
    EXPECT_EQ(rec.events.size(), 2u);
    aw.seconds(0.55);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening", "reward 10 coins"}));

    ASSERT_TRUE(aw.tap("AdVideo/Close"));
    aw.frames(2);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening", "reward 10 coins", "closed"}));
    EXPECT_EQ(aw.world.findPath("AdVideo"), nullptr) << "the overlay goes with the close";
    EXPECT_FALSE(sdk.showing());
    for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// The progress knob travels the bar with the video's real time, from the bar's
// left end at the opening to its right end at the reward, and the filled part
// ends under it.
TEST_F(DesktopAds, TheProgressKnobMovesWithTheVideo) {
    loadAndShow();
    aw.frames(1);
    auto at = [&](const char* path) {
        eng::GameObject* o = aw.world.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get<eng::RectTransform>()->anchoredPosition().x : 0.0f;
    };
    auto fillRight = [&] {
        auto* r = aw.world.findPath("AdVideo/Progress")->get<eng::RectTransform>();
        return r->anchoredPosition().x + r->sizeDelta.x / 2;
    };
    const float start = at("AdVideo/Knob");
    float last = start;
    aw.world.setTimeScale(0);  // real time, as the countdown
    for (int second = 1; second <= 5; ++second) {
        aw.seconds(1);
        const float x = at("AdVideo/Knob");
        EXPECT_GT(x, last + 50) << "after " << second << " s";
        EXPECT_NEAR(fillRight(), x, 0.5f);
        last = x;
    }
    EXPECT_NEAR(last - start, 2 * -start, 1.0f)
        << "the bar is centred: the knob ends as far right as it began left";
    aw.seconds(1);
    EXPECT_EQ(at("AdVideo/Knob"), last) << "it rests at the end after the reward";
}

TEST_F(DesktopAds, ClosingBeforeTheRewardEarnsNothing) {
    loadAndShow();
    aw.seconds(1);
    ASSERT_TRUE(aw.tap("AdVideo/Close"));
    aw.seconds(6);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening", "closed"}));
}

// A behaviour that notes whether the game saw the back key go down.
struct BackWatcher : eng::Behaviour {
    int seen = 0;
    void onFrame() override { seen += world().input().getKeyDown(eng::kBackKey) ? 1 : 0; }
};

TEST_F(DesktopAds, TheBackKeyClosesTheVideoAndNeverReachesTheGame) {
    auto* watcher = aw.world.find("Other")->add<BackWatcher>();
    loadAndShow();
    aw.seconds(1);
    aw.world.input().press(eng::kBackKey);
    aw.seconds(0.1);
    aw.world.input().release(eng::kBackKey);
    EXPECT_EQ(watcher->seen, 0);
    EXPECT_FALSE(sdk.showing());
    EXPECT_EQ(aw.world.findPath("AdVideo"), nullptr);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening", "closed"}));
    aw.world.input().press(eng::kBackKey);  // with no video the game has the key again
    aw.seconds(0.1);
    EXPECT_EQ(watcher->seen, 1);
}

TEST_F(DesktopAds, TheOverlayTakesTapsMeantForWhatLiesBelow) {
    // A full-screen button under the video.
    int clicks = 0;
    aw.world.build([&] {
        eng::GameObject* canvas = aw.world.create("Canvas");
        canvas->add<eng::RectTransform>();
        canvas->add<eng::Canvas>();
        eng::GameObject* b = aw.world.create("Under", canvas);
        auto* r = b->add<eng::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        b->add<eng::Image>();
        b->add<eng::Button>()->addListener([&] { ++clicks; });
    });
    loadAndShow();
    aw.seconds(0.1);
    ASSERT_TRUE(aw.tap("Canvas/Under"));
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(sdk.skipCurrent());
    aw.seconds(0.1);
    ASSERT_TRUE(aw.tap("Canvas/Under"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopAds, WatchAndSkipFromTheScript) {
    EXPECT_FALSE(sdk.watchCurrent()) << "no video is showing";
    loadAndShow();
    ASSERT_TRUE(sdk.watchCurrent());
    aw.frames(1);
    EXPECT_EQ(rec.events, (Strings{"loaded", "opening", "reward 10 coins", "closed"}));

    loadAndShow();
    aw.seconds(0.1);
    ASSERT_TRUE(sdk.skipCurrent());
    aw.frames(1);
    EXPECT_EQ(rec.events,
              (Strings{"loaded", "opening", "reward 10 coins", "closed", "loaded", "opening", "closed"}));
    EXPECT_FALSE(sdk.skipCurrent());
}

TEST(DesktopAdsModes, FailOptionAndNeverOption) {
    const struct {
        const char* name;
        platform::DesktopAdSdk::Mode mode;
        float wait;
        Strings events;
    } cases[] = {
        {"fail",
         platform::DesktopAdSdk::Mode::Fail,
         1,
         {"failed to load: No fill (desktop test option --ads-fail)"}},
        {"never", platform::DesktopAdSdk::Mode::Never, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DesktopAdSdk sdk(c.mode);
        AdWorld aw(sdk);
        auto ad = sdk.createRewardedAd("unit");
        AdRecorder rec;
        rec.attach(*ad, aw.world.find("Owner"));
        ad->load({});
        aw.seconds(c.wait);
        EXPECT_EQ(rec.events, c.events);
        EXPECT_FALSE(ad->isLoaded());
    }
}

TEST_F(DesktopAds, ShowingWhatIsNotLoadedFailsToShow) {
    ad->show();
    aw.seconds(0.1);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].rfind("failed to show: ", 0), 0u) << rec.events[0];
    EXPECT_GT(rec.events[0].size(), std::string("failed to show: ").size()) << "the error carries a message";
    EXPECT_EQ(aw.world.findPath("AdVideo"), nullptr);
}

TEST_F(DesktopAds, EventsOfADestroyedOwnerAreDropped) {
    AdRecorder gone, kept;
    gone.attach(*ad, aw.world.find("Owner"));
    kept.attach(*ad, aw.world.find("Other"));
    ad->load({});
    aw.world.destroy(aw.world.find("Owner"));
    aw.seconds(1);
    EXPECT_TRUE(gone.events.empty());
    EXPECT_EQ(kept.events, Strings{"loaded"});
}

TEST_F(DesktopAds, LoadsBeforeInitialiseAndInitialiseOnce) {
    ad->load({});
    aw.seconds(0.6);
    EXPECT_TRUE(ad->isLoaded()) << "loads are accepted before initialise";
    int done = 0;
    sdk.initialize([&] { ++done; });
    sdk.initialize([&] { done += 100; });
    EXPECT_EQ(done, 0) << "completion arrives from the frame loop";
    aw.seconds(0.1);
    EXPECT_EQ(done, 1);
}

TEST_F(DesktopAds, TheOverlaySurvivesASceneLoad) {
    AdRecorder unowned;  // the scene load takes "Owner" away
    unowned.attach(*ad, eng::ObjRef{});
    loadAndShow();
    aw.seconds(0.1);
    aw.world.loadScene("s");
    aw.seconds(0.1);
    EXPECT_NE(aw.world.findPath("AdVideo/Close"), nullptr);
    ASSERT_TRUE(aw.tap("AdVideo/Close"));
    aw.seconds(0.1);
    EXPECT_EQ(unowned.events, (Strings{"loaded", "opening", "closed"}));
}

// ---- the test double

TEST(FakeAds, DeliversTheSixEventsOnCommandFromUpdate) {
    platform::FakeAdSdk sdk;
    AdWorld aw(sdk);
    auto ad = sdk.createRewardedAd("unit-a");
    AdRecorder rec;
    rec.attach(*ad, aw.world.find("Owner"));
    EXPECT_EQ(sdk.createdUnits(), Strings{"unit-a"});

    ad->show();  // not loaded
    ad->load({});
    EXPECT_EQ(sdk.pendingLoads(), 1);
    aw.seconds(5);
    EXPECT_FALSE(ad->isLoaded()) << "loads wait for the test's word";
    EXPECT_EQ(sdk.completeLoads(), 1);
    EXPECT_EQ(rec.events.size(), 1u) << "the loaded event waits for the next update";
    aw.frames(1);
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0], "failed to show: The ad is not loaded");
    EXPECT_EQ(rec.events[1], "loaded");

    ad->show();
    EXPECT_TRUE(sdk.showing());
    ASSERT_TRUE(sdk.watchCurrent());
    EXPECT_EQ(rec.events.size(), 2u);
    aw.frames(1);
    EXPECT_EQ(rec.events, (Strings{"failed to show: The ad is not loaded", "loaded", "opening",
                                   "reward 10 coins", "closed"}));

    ad->load({});
    EXPECT_EQ(sdk.failLoads("no fill"), 1);
    EXPECT_EQ(sdk.completeLoads(), 0) << "a failed load is over";
    aw.frames(1);
    EXPECT_EQ(rec.events.back(), "failed to load: no fill");
    for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(FakeAds, SkipClosesWithoutRewardAndOwnersAreHonoured) {
    platform::FakeAdSdk sdk;
    AdWorld aw(sdk);
    auto ad = sdk.createRewardedAd("unit");
    AdRecorder gone, kept;
    gone.attach(*ad, aw.world.find("Owner"));
    kept.attach(*ad, aw.world.find("Other"));
    ad->load({});
    sdk.completeLoads();
    aw.frames(1);
    aw.world.destroy(aw.world.find("Owner"));
    aw.frames(1);  // destroyed at the end of this frame
    ad->show();
    ASSERT_TRUE(sdk.skipCurrent());
    EXPECT_FALSE(sdk.skipCurrent()) << "the video is already closed";
    aw.frames(2);
    EXPECT_EQ(gone.events, Strings{"loaded"});
    EXPECT_EQ(kept.events, (Strings{"loaded", "opening", "closed"}));
}

TEST(FakeAds, InitialiseTwiceHasNoFurtherEffect) {
    platform::FakeAdSdk sdk;
    AdWorld aw(sdk);
    int done = 0;
    sdk.initialize([&] { ++done; });
    sdk.initialize([&] { done += 100; });
    EXPECT_EQ(done, 0);
    aw.frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sdk.initializeCalls(), 2);
}

}  // namespace
