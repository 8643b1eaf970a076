// The coin counter, the flying coin and the coin float, the hint price badge and
// the treasure chest's blinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "level/coinhandling.h"
#include "level/end_fixture.h"
#include "level/tip_coin.h"
#include "progress/player_prefs.h"
#include "rewards/lerpcoin.h"

namespace test {
namespace {

// A menu-like scene: the counter on "Coin_holder", and a coins window whose
// "video" row holds a flying coin and its resting place "icon".
class CoinScene : public ::testing::Test {
protected:
    TestWorld tw;

    class Starter : public eng::Behaviour {};  // owns the coin float, as a controller would
    Starter* owner = nullptr;

    void SetUp() override {
        tw->addScene("Main_Menu", [this](eng::World& w) {
            eng::GameObject* cam = w.create("Main Camera");
            cam->localPosition = {0, 0, -10};
            cam->add<eng::Camera>();
            owner = cam->add<Starter>();
            w.create("coin_sound")->add<eng::AudioSource>()->clip = "coin";
            eng::GameObject* canvas = w.create("Canvas");
            canvas->add<eng::RectTransform>();
            canvas->add<eng::Canvas>();
            eng::GameObject* holder = ui(w, "Coin_holder", canvas, {300, 800});
            eng::GameObject* text = ui(w, "text", holder, {0, 0});
            text->add<eng::Text>();
            auto* counter = holder->add<level::coinhandling>();
            counter->cointextval = text;
            eng::GameObject* shop = ui(w, "shopwindow", canvas, {0, 0});
            eng::GameObject* video = ui(w, "video", shop, {0, -200});
            ui(w, "icon", video, {-250, 0});
            eng::GameObject* coin = ui(w, "coin_win", video, {0, 0});
            coin->add<level::lerpcoin>();
            eng::GameObject* label = ui(w, "holder", coin, {0, 0});
            ui(w, "text", label, {0, 0})->add<eng::Text>();
            label->setActive(false);
            // The hint button and its badge.
            eng::GameObject* tips = ui(w, "Tips", canvas, {300, -800});
            tips->add<eng::Image>();
            tips->add<eng::Button>();
            eng::GameObject* badge = ui(w, "price", tips, {0, -60});
            badge->add<eng::Image>();
            ui(w, "coinscount", badge, {0, 0})->add<eng::Text>()->text = "50";
            badge->add<level::tip_coin>();
        });
    }
    static eng::GameObject* ui(eng::World& w, const std::string& name, eng::GameObject* parent,
                               eng::Vec2 pos) {
        eng::GameObject* o = w.create(name, parent);
        auto* rt = o->add<eng::RectTransform>();
        rt->sizeDelta = {100, 100};
        rt->setAnchoredPosition(pos);
        return o;
    }
    void open(int coins) {
        tw.prefs.setInt(progress::kTotalCoins, coins);
        tw.loadScene("Main_Menu");
        tw->updateLayout();  // what the renderer does every frame: the canvas in world units
    }
    std::string shown() { return tw.text("Canvas/Coin_holder/text"); }
    eng::GameObject* coin() { return tw.obj("Canvas/shopwindow/video/coin_win"); }
    level::lerpcoin* flight() { return coin()->get<level::lerpcoin>(); }
    eng::Vec3 icon() { return tw.obj("Canvas/shopwindow/video/icon")->position(); }
    void float50() { owner->startRoutine(level::runcoinfloat(coin(), 50)); }
};

TEST_F(CoinScene, TheCounterStepsFrameByFrameTowardsTheBalance) {
    const struct {
        int from, to;
        std::vector<int> frames;
    } cases[] = {
        {500, 650, {550, 600, 605, 610, 615, 620, 625, 630, 635, 640, 645, 650}},
        {500, 450, {495, 490, 485, 480, 475, 470, 465, 460, 455, 450}},
        {500, 500, {500, 500}},
        {0, 240, {50, 100, 150, 155}},  // by 50 while 100 or more away
        {500, 503, {503, 503}},         // a hand-edited balance is reached, not circled
        {500, 512, {505, 510, 512, 512}},
        {500, 397, {450, 445, 440}},
        {500, 498, {498, 498}},
    };
    for (auto& c : cases) {
        open(c.from);
        ASSERT_EQ(shown(), std::to_string(c.from));
        tw.prefs.setInt(progress::kTotalCoins, c.to);
        std::vector<int> seen;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            tw.frames(1);
            seen.push_back(std::stoi(shown()));
        }
        EXPECT_EQ(seen, c.frames) << c.from << " -> " << c.to;
    }
}

TEST_F(CoinScene, TheCounterReadsItsLabelBackAndCountsUnreadableTextAsZero) {
    open(500);
    tw.obj("Canvas/Coin_holder/text")->get<eng::Text>()->text = "a lot";
    tw.frames(1);
    EXPECT_EQ(shown(), "50");
    tw.obj("Canvas/Coin_holder/text")->get<eng::Text>()->text = "480";
    tw.frames(1);
    EXPECT_EQ(shown(), "485");
}

TEST_F(CoinScene, AVideoCoinInTheMenuCreditsOnceShowsItsAmountAndRestsAgain) {
    open(500);
    eng::clearLog();
    EXPECT_TRUE(eng::approxEqual(coin()->position(), icon())) << "the coin starts at its icon";
    float50();
    tw.frames(5);  // 0.083 s: still waiting
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
    EXPECT_FALSE(tw.active("Canvas/shopwindow/video/coin_win/holder"));
    tw.frames(3);  // the wait is over; the first fixed step of the flight credits
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550);
    EXPECT_TRUE(tw.active("Canvas/shopwindow/video/coin_win/holder"));
    EXPECT_EQ(tw.text("Canvas/shopwindow/video/coin_win/holder/text"), "+50");
    int frames = 0;
    while (!TestWorld::logged("I AM IN!!!!!!!!!!!!!") && frames < 120) {
        tw.frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 120) << "the coin lands";
    EXPECT_EQ(tw.audio().count("coin"), 1);
    EXPECT_TRUE(eng::approxEqual(coin()->position(), tw.obj("Canvas/Coin_holder")->position()));
    tw.seconds(1);
    EXPECT_FALSE(tw.active("Canvas/shopwindow/video/coin_win/holder"));
    EXPECT_TRUE(eng::approxEqual(coin()->position(), icon())) << "back at rest";
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550) << "credited once";
    EXPECT_EQ(shown(), "550");
    EXPECT_EQ(tw.audio().count("coin"), 1);
}

TEST_F(CoinScene, ClosingTheWindowDuringAFlightSendsTheCoinHomeCreditedOnce) {
    open(500);
    float50();
    tw.frames(9);  // a few steps into the flight
    ASSERT_TRUE(flight()->startmotion);
    ASSERT_FALSE(eng::approxEqual(coin()->position(), icon()));
    tw.obj("Canvas/shopwindow")->setActive(false);
    EXPECT_FALSE(flight()->startmotion);
    EXPECT_FALSE(flight()->givereward);
    EXPECT_FALSE(tw.obj("Canvas/shopwindow/video/coin_win/holder")->activeSelf());
    EXPECT_TRUE(eng::approxEqual(coin()->position(), icon()));
    tw.seconds(2);
    tw.obj("Canvas/shopwindow")->setActive(true);
    tw.seconds(2);
    EXPECT_TRUE(eng::approxEqual(coin()->position(), icon())) << "reopened at rest";
    EXPECT_FALSE(tw.active("Canvas/shopwindow/video/coin_win/holder"));
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 550);
    EXPECT_EQ(tw.audio().count("coin"), 0) << "a flight cut short never lands";
}

TEST_F(CoinScene, AFlightPausesWithTheGame) {
    open(500);
    float50();
    tw.frames(9);
    const eng::Vec3 at = coin()->position();
    tw->setTimeScale(0);
    tw.seconds(1);
    EXPECT_EQ(coin()->position().x, at.x);
    EXPECT_EQ(coin()->position().y, at.y);
}

TEST_F(CoinScene, TheHintBadgeShowsOnlyWhileTheButtonCanBePressed) {
    open(500);
    auto* button = tw.obj("Canvas/Tips")->get<eng::Button>();
    auto* badge = tw.obj("Canvas/Tips/price")->get<eng::Image>();
    auto* price = tw.obj("Canvas/Tips/price/coinscount")->get<eng::Text>();
    for (bool usable : {false, true, false}) {
        button->interactable = usable;
        tw.frames(1);
        EXPECT_EQ(badge->enabled(), usable);
        EXPECT_EQ(price->enabled(), usable);
    }
}

// --- in a level

class LevelCoins : public EndTest {};

TEST_F(LevelCoins, TheCounterHoldsWhileTheVictoryWindowWaitsForItsCoin) {
    progress(1, 500);
    open("2+3", {1});
    choose(1, 1);
    ASSERT_TRUE(runUntil([&] { return victoryShown(); }));
    EXPECT_EQ(pref(progress::kTotalCoins), 505);
    int held = 0;
    while (gs()->victoryparadeactive && held < 600) {
        EXPECT_EQ(counter(), "500") << "frame " << held;
        tw.frames(1);
        ++held;
    }
    EXPECT_GT(held, 10) << "the stars take their time";
    tw.seconds(3);
    EXPECT_EQ(counter(), "505");
    EXPECT_EQ(pref(progress::kTotalCoins), 505) << "the victory coin adds nothing";
}

TEST_F(LevelCoins, AVideoCoinDuringTheVictoryPaysItsFifty) {
    progress(1, 500);
    open("2+3", {1});
    choose(1, 1);
    ASSERT_TRUE(runUntil([&] { return victoryShown(); }));
    ASSERT_TRUE(gs()->victorydisplayed);
    // A video watched from another window: its own coin, not the victory window's.
    eng::GameObject* coin = nullptr;
    tw->build([&] {
        eng::GameObject* row = tw->create("videorow", tw.obj("Canvas"));
        row->add<eng::RectTransform>();
        coin = tw->create("coin_win", row);
        coin->add<eng::RectTransform>();
        coin->add<level::lerpcoin>();
        tw->create("holder", coin)->setActive(false);
    });
    tw.frames(1);
    gs()->startRoutine(gs()->coinfloat(coin, 50));
    tw.seconds(4);
    EXPECT_EQ(pref(progress::kTotalCoins), 555) << "505 from the win, 50 from the video";
    EXPECT_EQ(counter(), "555");
}

TEST_F(LevelCoins, TheChestBlinksAfterItsFirstIntervalAndNeverAfterTheWin) {
    progress(1, 500);
    open("2+3", {1});
    auto* chest = tw.obj("Isle/chest_cover")->get<eng::SpriteRenderer>();
    const std::string normal = chest->sprite;
    double firstBlink = -1;
    int blinkFrames = 0;
    for (int f = 0; f < 60 * 12; ++f) {
        tw.frames(1);
        if (chest->sprite != normal) {
            ++blinkFrames;
            if (firstBlink < 0) firstBlink = tw->time().time;
        }
    }
    EXPECT_GE(firstBlink, 2.9) << "no blink before the first interval";
    EXPECT_GT(blinkFrames, 12) << "several blinks of about 0.2 s";
    choose(1, 1);
    tw.frames(2);
    ASSERT_TRUE(gs()->victoryachieved);
    tw.frames(13);  // a blink already under way has ended by now
    for (int f = 0; f < 60 * 12; ++f) {
        tw.frames(1);
        EXPECT_EQ(chest->sprite, normal) << "frame " << f << " after the win";
        if (chest->sprite != normal) break;
    }
}

}  // namespace
}  // namespace test
