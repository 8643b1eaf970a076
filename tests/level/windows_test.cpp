// The pause, coins and challenge windows: what each opening and closing does and
// when it is refused, the back key, the application going to the background, the
// click sound, the rating link and the wiring of the level's buttons.
#include <gtest/gtest.h>

#include "game_config.h"
#include "level/level_fixture.h"

namespace test {
namespace {

using Windows = LevelTest;

// What is open before the operation runs.
enum class Before { Nothing, Pause, Shop, Challenge, Victory, Failure };
enum class Op { ShowPause, HidePause, ShowShop, HideShop, ShowChallenge, HideChallenge };

struct After {
    bool paused = false, shop = false, challenge = false;
    float timeScale = 1;                // time runs unless the pause window holds it
    bool black = false, offer = false;  // the overlay and the video offer beside the challenge window
};

const char* name(Before b) {
    const char* n[] = {"nothing", "pause", "coins", "challenge", "victory", "failure"};
    return n[static_cast<int>(b)];
}
const char* name(Op o) {
    const char* n[] = {"displaypausemenu", "destroypausemenu",     "displayshopmenu",
                       "destroyshopmenu",  "displaychallengemenu", "destroychallengemenu"};
    return n[static_cast<int>(o)];
}

// Brings about what is open before the operation runs.
void openFirst(level::game_script* g, Before b) {
    switch (b) {
        case Before::Nothing:
            break;
        case Before::Pause:
            g->displaypausemenu();
            break;
        case Before::Shop:
            g->displayshopmenu();
            break;
        case Before::Challenge:
            g->displaychallengemenu();
            break;
        case Before::Victory:
            g->victorydisplayed = true;
            break;
        case Before::Failure:
            g->faileddisplayed = true;
            break;
    }
}

TEST_F(Windows, EveryOperationOpensClosesOrIsRefused) {
    const struct {
        Before before;
        Op op;
        After after;  // {}: refused, or closed, with nothing left open
    } cases[] = {
        {Before::Nothing, Op::ShowPause, {.paused = true, .timeScale = 0, .black = true}},
        {Before::Victory, Op::ShowPause, {}},
        {Before::Failure, Op::ShowPause, {}},
        {Before::Shop, Op::ShowPause, {.shop = true, .black = true}},
        {Before::Challenge, Op::ShowPause, {.challenge = true, .black = true, .offer = true}},
        {Before::Pause, Op::HidePause, {}},
        {Before::Nothing, Op::ShowShop, {.shop = true, .black = true}},
        {Before::Pause, Op::ShowShop, {.shop = true, .black = true}},
        {Before::Challenge, Op::ShowShop, {.shop = true, .challenge = true, .black = true, .offer = true}},
        {Before::Victory, Op::ShowShop, {}},
        {Before::Failure, Op::ShowShop, {}},
        {Before::Shop, Op::HideShop, {}},
        {Before::Nothing, Op::ShowChallenge, {.challenge = true, .black = true, .offer = true}},
        {Before::Victory, Op::ShowChallenge, {}},
        {Before::Failure, Op::ShowChallenge, {}},
        {Before::Challenge, Op::HideChallenge, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.before)) + " open, then " + name(c.op));
        TestWorld& w = tw;
        open();  // a fresh level for every case
        level::game_script* g = gs();
        ASSERT_NE(g, nullptr);
        openFirst(g, c.before);
        w.frames(3);
        switch (c.op) {
            case Op::ShowPause:
                g->displaypausemenu();
                break;
            case Op::HidePause:
                g->destroypausemenu();
                break;
            case Op::ShowShop:
                g->displayshopmenu();
                break;
            case Op::HideShop:
                g->destroyshopmenu();
                break;
            case Op::ShowChallenge:
                g->displaychallengemenu();
                break;
            case Op::HideChallenge:
                g->destroychallengemenu();
                break;
        }
        w.frames(1);
        EXPECT_EQ(g->gamepausedstatus, c.after.paused);
        EXPECT_EQ(g->shopdisplayed, c.after.shop);
        EXPECT_EQ(g->challengedisplayed, c.after.challenge);
        EXPECT_EQ(w->timeScale(), c.after.timeScale);
        EXPECT_EQ(shown("Canvas/pausewindow"), c.after.paused);
        EXPECT_EQ(shown("Canvas/shopwindow"), c.after.shop);
        EXPECT_EQ(shown("Canvas/challengewindow"), c.after.challenge);
        EXPECT_EQ(shown("Canvas/black"), c.after.black);
        EXPECT_EQ(shown("Canvas/video_coin"), c.after.offer);
    }
}

TEST_F(Windows, ClosingAnyWindowHidesTheOverlayEvenWithAnotherOpen) {
    open();
    gs()->displaychallengemenu();
    gs()->displayshopmenu();
    gs()->destroyshopmenu();
    EXPECT_TRUE(shown("Canvas/challengewindow"));
    EXPECT_FALSE(shown("Canvas/black"));
}

TEST_F(Windows, ClosedWindowsPopAgainFromTheFirstPhaseAtTheScaleTheyReached) {
    open();
    const struct {
        const char* path;
        void (level::game_script::*show)();
        void (level::game_script::*hide)();
    } cases[] = {
        {"Canvas/pausewindow", &level::game_script::displaypausemenu, &level::game_script::destroypausemenu},
        {"Canvas/shopwindow", &level::game_script::displayshopmenu, &level::game_script::destroyshopmenu},
        {"Canvas/challengewindow", &level::game_script::displaychallengemenu,
         &level::game_script::destroychallengemenu},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        eng::GameObject* win = tw.obj(c.path);
        auto* pop = win->get<level::menu_animation>();
        ASSERT_NE(pop, nullptr) << "every window pops";
        (gs()->*c.show)();
        tw.frames(12);  // into the shrink
        ASSERT_FALSE(pop->firstgrow);
        const eng::Vec3 scale = win->localScale;
        (gs()->*c.hide)();
        EXPECT_TRUE(pop->firstgrow);
        EXPECT_FALSE(pop->firstskrink);
        EXPECT_FALSE(pop->secondgrow);
        EXPECT_EQ(win->localScale, scale);
    }
}

TEST_F(Windows, ThePauseWindowPopsWhileTheGameStandsStill) {
    open();
    gs()->displaypausemenu();
    tw.frames(40);
    EXPECT_EQ(tw->timeScale(), 0);
    EXPECT_TRUE(tw.obj("Canvas/pausewindow")->get<level::menu_animation>()->animdone);
}

TEST_F(Windows, ClosingThePauseOrOpeningTheCoinsWindowAsksForAnAdOnlyWhenNoneIsLoaded) {
    open();
    ASSERT_EQ(adsCreated(), 1) << "the level's start asks for the first ad";
    gs()->displaypausemenu();
    gs()->destroypausemenu();
    EXPECT_EQ(adsCreated(), 2) << "still loading: a new request";
    ads.completeLoads();
    tw.frames(1);
    gs()->displaypausemenu();
    gs()->destroypausemenu();
    gs()->displayshopmenu();
    EXPECT_EQ(adsCreated(), 2) << "a loaded ad is kept";
    gs()->destroyshopmenu();
    ads.failLoads("none");  // nothing pending; the loaded ad stays loaded
    gs()->rewardedAd = nullptr;
    gs()->displayshopmenu();
    EXPECT_EQ(adsCreated(), 3);
}

TEST_F(Windows, ClosingTheCoinsWindowHidesItsLoadingLabel) {
    open();
    gs()->displayshopmenu();
    tw.obj("Canvas/shopwindow/Loading")->setActive(true);
    gs()->destroyshopmenu();
    EXPECT_FALSE(tw.obj("Canvas/shopwindow/Loading")->activeSelf());
}

TEST_F(Windows, TheBackKey) {
    const struct {
        Before before;
        bool paused = false, shop = false, challenge = false;
        float timeScale = 1;
    } cases[] = {
        {.before = Before::Nothing, .paused = true, .timeScale = 0},
        {.before = Before::Pause},
        {.before = Before::Shop},
        {.before = Before::Challenge},
        {.before = Before::Victory},
        {.before = Before::Failure},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string("back with ") + name(c.before) + " open");
        open();
        level::game_script* g = gs();
        openFirst(g, c.before);
        tw.frames(2);
        tw.pressBack();
        EXPECT_EQ(g->gamepausedstatus, c.paused);
        EXPECT_EQ(g->shopdisplayed, c.shop);
        EXPECT_EQ(g->challengedisplayed, c.challenge);
        EXPECT_EQ(tw->timeScale(), c.timeScale);
        EXPECT_EQ(shown("Canvas/pausewindow"), c.paused);
        EXPECT_EQ(shown("Canvas/black"), c.paused);
    }
}

TEST_F(Windows, BackOpensThePauseAndBackAgainClosesIt) {
    open();
    tw.pressBack();
    EXPECT_TRUE(gs()->gamepausedstatus);
    EXPECT_EQ(tw->timeScale(), 0);
    tw.frames(3);
    EXPECT_TRUE(gs()->gamepausedstatus) << "a key held down counts once";
    tw.pressBack();
    EXPECT_FALSE(gs()->gamepausedstatus);
    EXPECT_EQ(tw->timeScale(), 1);
}

TEST_F(Windows, GoingToTheBackgroundPausesAndComingBackLeavesThePauseOpen) {
    open();
    tw->appPause(true);
    EXPECT_EQ(logCount("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"), 1);
    EXPECT_TRUE(tw.audio().paused);
    EXPECT_TRUE(gs()->gamepausedstatus);
    EXPECT_EQ(tw->timeScale(), 0);
    tw->appPause(false);
    EXPECT_EQ(logCount("GAME NOT PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"), 1);
    EXPECT_FALSE(tw.audio().paused);
    EXPECT_TRUE(gs()->gamepausedstatus);
    EXPECT_TRUE(shown("Canvas/pausewindow"));
}

TEST_F(Windows, GoingToTheBackgroundWithTheCoinsWindowOpenOnlyPausesTheSound) {
    open();
    gs()->displayshopmenu();
    tw->appPause(true);
    EXPECT_TRUE(tw.audio().paused);
    EXPECT_FALSE(gs()->gamepausedstatus);
    EXPECT_TRUE(gs()->shopdisplayed);
    EXPECT_EQ(tw->timeScale(), 1);
}

TEST_F(Windows, TheClickSoundFollowsTheSoundChoiceAtTheMomentItPlays) {
    const struct {
        int sound;
        int clicks;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}};
    open();
    for (auto& c : cases) {
        tw.prefs.setInt(progress::kSound, c.sound);
        const int before = tw.audio().count("click");
        gs()->clicksound();
        EXPECT_EQ(tw.audio().count("click") - before, c.clicks) << "sound " << c.sound;
    }
}

TEST_F(Windows, RateUsOpensTheStorePageOfThisApplication) {
    tw.devices.app.id = "org.example.someotherid";
    open();
    gs()->rateus();
    ASSERT_EQ(tw.devices.url.opened.size(), 1u);
    EXPECT_EQ(tw.devices.url.opened[0],
              std::string(config::kStoreUrl) + "/store/apps/details?id=org.example.someotherid");
}

TEST_F(Windows, TheLevelsButtonsOpenAndCloseTheWindowsWithAClick) {
    open();
    const struct {
        const char* opener;
        const char* window;
        const char* closer;
    } cases[] = {{"Canvas/Pausebutton", "Canvas/pausewindow", "Canvas/pausewindow/resume"},
                 {"Canvas/challenge", "Canvas/challengewindow", "Canvas/challengewindow/close"},
                 {"Canvas/Coin_holder", "Canvas/shopwindow", "Canvas/shopwindow/close"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.opener);
        int clicks = tw.audio().count("click");
        ASSERT_TRUE(tw.tap(c.opener));
        EXPECT_TRUE(shown(c.window));
        EXPECT_EQ(tw.audio().count("click"), clicks + 1);
        settle();
        ASSERT_TRUE(tw.tap(c.closer));
        EXPECT_FALSE(shown(c.window));
        EXPECT_FALSE(shown("Canvas/black"));
        EXPECT_EQ(tw->timeScale(), 1);
    }
}

TEST_F(Windows, TheCoinPillTakesAFingerSizedTapAndItsCoinsLandBesideTheBalance) {
    open();
    tw.seconds(1.5f);  // the controls slide in first
    eng::GameObject* pill = tw.obj("Canvas/Coin_holder");
    eng::Vec2 centre;
    ASSERT_TRUE(tw->screenCentre(pill, centre));
    // The pill is 90 units tall; a press 65 units above or below its middle still
    // opens the coins window, one 100 units below does not.
    const struct {
        float dy;
        bool opens;
    } cases[] = {{65, true}, {-65, true}, {0, true}, {-100, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.dy);
        tw.tapAt({centre.x, centre.y + c.dy * eng::kWorldPerRef});
        EXPECT_EQ(shown("Canvas/shopwindow"), c.opens);
        if (shown("Canvas/shopwindow")) {
            settle();
            ASSERT_TRUE(tw.tap("Canvas/shopwindow/close"));
        }
    }
    // A flying coin ends at the pill's position: on its icon, left of the balance.
    eng::GameObject* balance = tw.obj("Canvas/Coin_holder/text");
    eng::Vec2 balanceCentre;
    ASSERT_TRUE(tw->screenCentre(balance, balanceCentre));
    const float balanceLeft =
        balanceCentre.x - balance->get<eng::RectTransform>()->size().x * eng::kWorldPerRef / 2;
    EXPECT_LT(pill->position().x, balanceLeft);
    EXPECT_NEAR(pill->position().y, centre.y, 1e-3);
}

TEST_F(Windows, TheOverlayTakesTheTapsMeantForWhatLiesUnderIt) {
    open();
    tw.seconds(1.5f);  // the controls slide in first
    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/Tips"));  // lands on the overlay
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 500);
    EXPECT_EQ(gs()->hintcount, 0);
    tw.prefs.setInt(progress::kSound, 1);
    gs()->destroypausemenu();
    ASSERT_TRUE(tw.tap("Canvas/Tips"));
    EXPECT_EQ(tw.prefs.getInt(progress::kTotalCoins), 450) << "with no window open the hint is bought";
}

TEST_F(Windows, ThePauseWindowRestartsAndReturnsToTheMenuAtFullSpeed) {
    open();
    tw->addScene("Main_Menu", [](eng::World& w) { w.create("Main Camera"); });
    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/restart"));
    EXPECT_EQ(tw->activeSceneName(), "5");
    EXPECT_EQ(tw->timeScale(), 1);
    EXPECT_FALSE(gs()->gamepausedstatus) << "a fresh controller";
    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/menu"));
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
    EXPECT_EQ(tw->timeScale(), 1);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// The balance pill of the top bar stands over the overlay (so a coin is seen
// landing and the count running up while a window is open), and it opens the
// coins window only while no window is open: over a window a tap on it does
// nothing, as a tap on the overlay.
TEST_F(Windows, TheBalancePillStandsOverTheOverlayAndOpensTheCoinsWindowOnlyWithNoWindowOpen) {
    open();
    settle();
    eng::GameObject* canvas = tw.obj("Canvas");
    const auto& kids = canvas->children();
    const auto at = [&](const char* name) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->name == name) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("black"), 0);
    EXPECT_GT(at("Coin_holder"), at("black")) << "drawn over the overlay";
    EXPECT_LT(at("Coin_holder"), at("pausewindow")) << "and under the windows";

    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/Coin_holder/taparea"));
    tw.frames(2);
    EXPECT_FALSE(gs()->shopdisplayed) << "over the pause window the pill takes no tap";
    EXPECT_TRUE(gs()->gamepausedstatus);
    gs()->destroypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/Coin_holder/taparea"));
    tw.frames(2);
    EXPECT_TRUE(gs()->shopdisplayed) << "with no window open it opens the coins window";
}

}  // namespace
}  // namespace test
