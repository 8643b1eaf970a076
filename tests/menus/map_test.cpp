// The level map as a player meets it: which buttons show completed, current or
// locked, where the map opens, what taps on the buttons do, the back key, the
// coin balance and the links.
#include "menus/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/button_grow.h"
#include "engine/components.h"
#include "game_config.h"
#include "level/end_fixture.h"
#include "level/levels_file.h"
#include "progress/player_prefs.h"
#include "scenes/map_scene.h"
#include "scenes/scenes.h"

namespace {

enum class Shown { Completed, Current, Locked };

class MapTest : public test::EndTest {
protected:
    // Opens the map on the player's progress; the menu and the level scenes are
    // empty stand-ins (unless a test built a real level already).
    void openMap(int targetlevel, int coins = 500, int sound = 0) {
        progress(targetlevel, coins, sound);
        if (!tw->hasScene("Map")) tw->addScene("Map", scenes::buildMapScene);
        if (!tw->hasScene("Main_Menu")) tw->addScene("Main_Menu", [](eng::World&) {});
        for (int n = 1; n <= scenes::kMapLevels; ++n)
            if (!tw->hasScene(std::to_string(n))) tw->addScene(std::to_string(n), [](eng::World&) {});
        tw.loadScene("Map");
    }
    static std::string button(int n) { return "Canvas/Scroll View/Content/levels/" + std::to_string(n); }
    eng::GameObject* obj(int n) { return tw.obj(button(n)); }
    std::string sprite(int n) { return obj(n)->get<eng::Image>()->sprite; }
    bool pulses(int n) { return obj(n)->get<effects::button_grow>()->enabled(); }
    eng::RectTransform* content() { return tw.obj("Canvas/Scroll View/Content")->get<eng::RectTransform>(); }
    // The button's centre on screen, in world units (0, 0 is the middle of the screen).
    eng::Vec2 onScreen(int n) {
        eng::Vec2 c;
        EXPECT_TRUE(tw->screenCentre(obj(n), c));
        return c;
    }
    // The map's viewport (between the beams) in world units.
    eng::Rect viewport() {
        eng::Vec2 c[4];
        EXPECT_TRUE(tw->worldQuad(tw.obj("Canvas/Scroll View"), c));
        return bounds(c);
    }
    static eng::Rect bounds(const eng::Vec2 (&c)[4]) {
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const eng::Vec2& p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Where the map opened on level n: its button wholly inside the viewport and,
    // unless the content stands at one of its ends, in the viewport's middle; the
    // content covering the whole viewport either way.
    void expectSnappedTo(int n, const std::string& where) {
        const eng::Rect v = viewport();
        eng::Vec2 c[4];
        ASSERT_TRUE(tw->worldQuad(tw.obj("Canvas/Scroll View/Content"), c));
        const eng::Rect m = bounds(c);
        constexpr float kEps = 1e-3f;
        EXPECT_LE(m.y, v.y + kEps) << where << ": bare space below the map";
        EXPECT_GE(m.y + m.h, v.y + v.h - kEps) << where << ": bare space above the map";
        const bool atEnd = std::fabs(m.y - v.y) < kEps || std::fabs(m.y + m.h - v.y - v.h) < kEps;
        if (!atEnd) {
            EXPECT_NEAR(onScreen(n).y, v.y + v.h / 2, kEps) << where;
        }
        ASSERT_TRUE(tw->worldQuad(obj(n), c));
        const eng::Rect b = bounds(c);
        EXPECT_TRUE(b.y >= v.y - kEps && b.y + b.h <= v.y + v.h + kEps)
            << where << ": button " << n << " cut off";
    }
    void expectShown(int n, Shown s) {
        const char* art = s == Shown::Completed ? "level_done"
                          : s == Shown::Current ? "level_current"
                                                : "level_locked";
        EXPECT_EQ(sprite(n), art) << "button " << n;
        EXPECT_EQ(tw.text(button(n) + "/text"), std::to_string(n));
        EXPECT_EQ(tw.active(button(n) + "/star"), s == Shown::Completed) << "button " << n;
        EXPECT_EQ(tw.active(button(n) + "/star_main"), s == Shown::Current) << "button " << n;
        EXPECT_EQ(pulses(n), s == Shown::Current) << "button " << n;
    }
};

TEST_F(MapTest, EveryButtonShowsItsLevelAgainstTheCurrentOne) {
    for (int current : {1, 2, 37, 79, 80}) {
        openMap(current);
        for (int n = 1; n <= scenes::kMapLevels; ++n)
            expectShown(n, n < current ? Shown::Completed : n == current ? Shown::Current : Shown::Locked);
    }
}

TEST_F(MapTest, OnlyTheCurrentLevelPulses) {
    openMap(37);
    tw.seconds(0.5f);
    EXPECT_NE(obj(37)->localScale.x, 1.0f);
    EXPECT_EQ(obj(37)->localScale.x, obj(37)->localScale.y);
    for (int n : {1, 36, 38, 80}) EXPECT_EQ(obj(n)->localScale.x, 1.0f) << n;
}

// A levels file of three levels: the map holds its three buttons and no more, its
// path ending at the third with the treasure, and a level stored past the file's
// end opens the map at its last level.
TEST_F(MapTest, AShorterLevelsFileGetsAMapOfItsOwnLevels) {
    std::string json = R"({"levels": [)";
    for (int n = 1; n <= 3; ++n)
        json += std::string(n > 1 ? "," : "") + R"({"equation": "2+3", "lines": [1], "time": 60})";
    scenes::setLevels(level::parseLevels(json + "]}", "three.json"));
    struct Restore {
        ~Restore() { scenes::setLevels({}); }
    } restore;
    for (int stored : {3, 2, 40}) {
        openMap(stored);
        const std::string where = "stored " + std::to_string(stored);
        EXPECT_EQ(tw.obj("Canvas/Scroll View/Content/levels")->children().size(), 3u) << where;
        EXPECT_EQ(obj(4), nullptr) << where;
        for (int n = 1; n <= 3; ++n)
            expectShown(n, n < stored ? Shown::Completed : n == stored ? Shown::Current : Shown::Locked);
        expectSnappedTo(std::min(stored, 3), where);
    }
    const scenes::MapLayout& m = scenes::mapLayout(3);
    float lastDot = 0;
    for (eng::Vec2 d : m.dots) lastDot = std::max(lastDot, d.y);
    EXPECT_GT(lastDot, m.buttons.back().y) << "the path goes on from the last level to the treasure";
    EXPECT_LT(lastDot, m.buttons.back().y + 400) << "and no further";
    ASSERT_TRUE(tw.tap(button(3)));
    EXPECT_EQ(tw->activeSceneName(), "3");
}

TEST_F(MapTest, LevelEightyStaysCurrentAfterItIsWon) {
    progress(80, 500);
    open("2+3", {1}, "80");
    choose(1, 1);
    ASSERT_TRUE(runUntil([&] { return victoryShown(); }));
    ASSERT_EQ(pref(progress::kTargetLevelNumber), 80);
    openMap(pref(progress::kTargetLevelNumber), pref(progress::kTotalCoins));
    for (int n = 1; n < 80; ++n) expectShown(n, Shown::Completed);
    expectShown(80, Shown::Current);
}

TEST_F(MapTest, TheMapOpensWithTheCurrentLevelInTheMiddleOfTheScreenAndStaysThere) {
    // A phone (9:16), a tall phone (9:21) and a tablet (3:4).
    const struct { int w, h; } screens[] = {{1080, 1920}, {1080, 2520}, {1440, 1920}};
    for (auto screen : screens) {
        tw->setScreenSize(screen.w, screen.h);
        for (int current : {1, 2, 12, 37, 64, 79, 80}) {
            openMap(current);
            const std::string where =
                std::to_string(current) + " on " + std::to_string(screen.w) + "x" + std::to_string(screen.h);
            expectSnappedTo(current, where);
            const float opened = onScreen(current).y;
            if (current > 2 && current < 79) {
                EXPECT_NEAR(opened, viewport().y + viewport().h / 2, 1e-3) << where;
            }
            tw.seconds(1);
            EXPECT_NEAR(onScreen(current).y, opened, 1e-3) << where << ": no spring, no drift";
        }
    }
}

TEST_F(MapTest, TheSnapMovesTheContentVerticallyOnly) {
    openMap(1);
    const float designedY = content()->anchoredPosition().y;
    progress(50, 500);
    tw->loadSceneNow("Map");
    content()->setAnchoredPosition({40, designedY});  // an offset the scene gave it
    tw.frames(1);
    EXPECT_FLOAT_EQ(content()->anchoredPosition().x, 40);
    EXPECT_NE(content()->anchoredPosition().y, designedY);
    EXPECT_NEAR(onScreen(50).y, viewport().y + viewport().h / 2, 1e-3);
}

TEST_F(MapTest, WithNoButtonForTheCurrentLevelTheMapShowsTheBalanceAndStaysAsDesigned) {
    openMap(1);
    tw->loadSceneNow("Map");  // as built, before the first frame snaps
    const float designedY = content()->anchoredPosition().y;
    // A map whose level 37 lost its button (renamed before the map is created).
    tw->addScene("Map without 37", [](eng::World& w) {
        scenes::buildMapScene(w);
        w.findPath("Canvas/Scroll View/Content/levels/37")->name = "gone";
    });
    progress(37, 735);
    tw.loadScene("Map without 37");
    tw.frames(30);
    EXPECT_EQ(tw.text("Canvas/coins/text"), "735");
    EXPECT_FLOAT_EQ(content()->anchoredPosition().y, designedY);
}

TEST_F(MapTest, StoredValuesOutOfRangeReadAsTheNearestLevelAndBalance) {
    const struct { int stored, current; } cases[] = {{0, 1}, {-3, 1}, {81, 80}, {1000, 80}};
    for (auto c : cases) {
        openMap(c.stored, -20);
        EXPECT_EQ(tw.text("Canvas/coins/text"), "0") << c.stored;
        expectShown(c.current, Shown::Current);
        expectSnappedTo(c.current, std::to_string(c.stored));
    }
    openMap(90);
    ASSERT_TRUE(tw.tap(button(80)));
    EXPECT_EQ(tw->activeSceneName(), "80");
}

TEST_F(MapTest, TheBalanceIsReadOnceWhenTheMapStarts) {
    openMap(5, 1230);
    EXPECT_EQ(tw.text("Canvas/coins/text"), "1230");
    tw.prefs.setInt(progress::kTotalCoins, 5);
    tw.seconds(0.5f);
    EXPECT_EQ(tw.text("Canvas/coins/text"), "1230");
}

struct TapCase {
    const char* name;
    int current, tapped, sound;
    bool opens;
    bool clicks;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class MapTaps : public MapTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(MapTaps, AnUnlockedLevelOpensWithAClickALockedOneDoesNothingAtAll) {
    const TapCase& c = GetParam();
    openMap(c.current, 500, c.sound);
    eng::GameObject* music = tw->create("Audioobject");
    tw->keepAcrossLoads(music);
    auto* tune = music->add<eng::AudioSource>();
    tune->clip = "menu";
    tune->loop = true;
    tune->play();
    tw.audio().plays.clear();
    ASSERT_TRUE(tw.tap(button(c.tapped)));
    EXPECT_EQ(tw->activeSceneName(), c.opens ? std::to_string(c.tapped) : "Map");
    EXPECT_EQ(tw.plays(), c.clicks ? std::vector<std::string>{"click"} : std::vector<std::string>{});
    EXPECT_EQ(tw.obj("Audioobject") != nullptr, !c.opens) << "the menu music ends with the map";
}

INSTANTIATE_TEST_SUITE_P(Buttons, MapTaps,
                         ::testing::Values(TapCase{"completed", 12, 10, 0, true, true},
                                           TapCase{"current", 12, 12, 0, true, true},
                                           TapCase{"locked", 12, 13, 0, false, false},
                                           TapCase{"locked_far", 12, 14, 0, false, false},
                                           TapCase{"completed_sound_off", 12, 11, 1, true, false},
                                           TapCase{"first_level", 1, 1, 0, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MapTest, ALevelOpensWithNoMenuMusicAlive) {
    openMap(3);
    ASSERT_EQ(tw.obj("Audioobject"), nullptr);
    ASSERT_TRUE(tw.tap(button(2)));
    EXPECT_EQ(tw->activeSceneName(), "2");
}

TEST_F(MapTest, ADragAcrossTheButtonsScrollsAndOpensNothing) {
    openMap(12);
    const eng::Vec2 at = onScreen(12);
    const float ref = eng::kWorldPerRef;
    tw->pointerDown(at);
    for (int i = 1; i <= 10; ++i) {
        tw->pointerMove({at.x, at.y - 40.0f * i * ref});
        tw.frames(1);
    }
    EXPECT_NEAR(onScreen(12).y, at.y - 400 * ref, 1e-3) << "follows the finger 1:1";
    tw->pointerUp({at.x, at.y - 400 * ref});
    tw.seconds(2);
    EXPECT_EQ(tw->activeSceneName(), "Map");
    EXPECT_LT(onScreen(12).y, at.y - 400 * ref) << "flung on";
}

TEST_F(MapTest, TheBackKeyGoesToTheMenuAndNeverQuits) {
    openMap(20);
    tw.frames(5);
    EXPECT_EQ(tw->activeSceneName(), "Map") << "nothing happens without the key";
    tw.pressBack();
    tw.frames(1);
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
    EXPECT_EQ(tw.devices.app.quitCalls, 0);
}

TEST_F(MapTest, HomeRateAndSocialButtons) {
    openMap(4);
    ASSERT_TRUE(tw.tap("Canvas/rate"));
    ASSERT_TRUE(tw.tap("Canvas/social"));
    EXPECT_EQ(tw.devices.url.opened,
              (std::vector<std::string>{
                  std::string(config::kStoreUrl) + "/store/apps/details?id=" + tw.devices.app.id,
                  config::kSocialUrl}));
    EXPECT_EQ(tw.plays(), (std::vector<std::string>{"click", "click"}));
    ASSERT_TRUE(tw.tap("Canvas/home"));
    EXPECT_EQ(tw->activeSceneName(), "Main_Menu");
}

TEST_F(MapTest, TheClickIsSilentWithSoundOff) {
    openMap(4, 500, 1);
    ASSERT_TRUE(tw.tap("Canvas/rate"));
    EXPECT_EQ(tw.devices.url.opened.size(), 1u);
    EXPECT_TRUE(tw.plays().empty());
}

TEST_F(MapTest, PausingTheAppPausesAllSoundAndSaysSo) {
    openMap(4);
    tw->appPause(true);
    EXPECT_TRUE(tw.audio().paused);
    EXPECT_TRUE(test::TestWorld::logged("GAME PAUSEDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"));
    tw->appPause(false);
    EXPECT_FALSE(tw.audio().paused);
    EXPECT_EQ(tw->activeSceneName(), "Map");
}

}  // namespace
