// The settings window's ticks and the menu music that lives on between the menu
// and the map: one music object at most, never restarted by a trip, gone during
// a level, and the stored choice applied to the survivor at every menu start.
#include <gtest/gtest.h>

#include <string>

#include "level/game_script.h"
#include "menus/menu_fixture.h"

namespace test {
namespace {

using MenuMusic = MenuTest;

constexpr const char* kMusicTick = "Canvas/settingswindow/musictick";
constexpr const char* kSoundTick = "Canvas/settingswindow/soundtick";

eng::AudioSource* survivor(TestWorld& tw) {
    eng::GameObject* o = tw->find("Audioobject");
    return o ? o->get<eng::AudioSource>() : nullptr;
}
bool tickShown(TestWorld& tw, const char* path) { return tw.obj(path)->activeSelf(); }

TEST_F(MenuMusic, TheStartAppliesTheStoredChoicesToTheTicksAndTheMusic) {
    const struct {
        int music, sound;
        bool musicTick, soundTick, playing;
    } cases[] = {
        {.music = 0, .sound = 0, .musicTick = true, .soundTick = true, .playing = true},
        {.music = 1, .sound = 1, .musicTick = false, .soundTick = false, .playing = false},
        {.music = 0, .sound = 1, .musicTick = true, .soundTick = false, .playing = true},
        {.music = 1, .sound = 0, .musicTick = false, .soundTick = true, .playing = false},
        // Other values: the ticks keep the scene's state (shown) and the music stays off.
        {.music = 5, .sound = -1, .musicTick = true, .soundTick = true, .playing = false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("music " + std::to_string(c.music) + " sound " + std::to_string(c.sound));
        usedStore();
        tw.prefs.setInt(progress::kMusic, c.music);
        tw.prefs.setInt(progress::kSound, c.sound);
        tw.loadScene("Map");
        if (eng::GameObject* kept = tw->find("Audioobject")) tw->destroy(kept);  // as a level button does
        tw.frames(1);
        openMenu();
        EXPECT_EQ(tickShown(tw, kMusicTick), c.musicTick);
        EXPECT_EQ(tickShown(tw, kSoundTick), c.soundTick);
        ASSERT_NE(survivor(tw), nullptr);
        EXPECT_EQ(survivor(tw)->clip, "menu_music");
        EXPECT_EQ(survivor(tw)->isPlaying(), c.playing);
        EXPECT_EQ(tw.prefs.getInt(progress::kMusic), c.music);
        EXPECT_EQ(tw.prefs.getInt(progress::kSound), c.sound);
    }
}

TEST_F(MenuMusic, TheTogglesSwitchZeroAndOneAndLeaveOtherValuesAlone) {
    usedStore();
    openMenu();
    ASSERT_TRUE(tw.tap("Canvas/buttons/settings"));
    settle();
    const struct {
        const char* box;
        const char* key;
        const char* tick;
        int before, after;
        bool tickAfter;
    } cases[] = {
        {"Canvas/settingswindow/musicrow/box", progress::kMusic, kMusicTick, 0, 1, false},
        {"Canvas/settingswindow/musicrow/box", progress::kMusic, kMusicTick, 1, 0, true},
        {"Canvas/settingswindow/soundrow/box", progress::kSound, kSoundTick, 0, 1, false},
        {"Canvas/settingswindow/soundrow/box", progress::kSound, kSoundTick, 1, 0, true},
        {"Canvas/settingswindow/musicrow/box", progress::kMusic, kMusicTick, 2, 2, true},
        {"Canvas/settingswindow/soundrow/box", progress::kSound, kSoundTick, -4, -4, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.before));
        tw.obj(c.tick)->setActive(true);
        tw.prefs.setInt(c.key, c.before);
        const bool wasPlaying = survivor(tw)->isPlaying();
        ASSERT_TRUE(tw.tap(c.box));
        EXPECT_EQ(tw.prefs.getInt(c.key), c.after);
        EXPECT_EQ(tickShown(tw, c.tick), c.tickAfter);
        if (std::string(c.key) == progress::kMusic && c.before != c.after)
            EXPECT_EQ(survivor(tw)->isPlaying(), c.after == 0);
        else
            EXPECT_EQ(survivor(tw)->isPlaying(), wasPlaying);
    }
}

TEST_F(MenuMusic, TripsToTheMapKeepOneMusicObjectThatNeverRestarts) {
    usedStore();
    openMenu();
    EXPECT_EQ(musicObjects(), 1);
    EXPECT_EQ(tw.audio().count("menu_music"), 1);
    for (int trip = 0; trip < 4; ++trip) {
        ASSERT_TRUE(tw.tap("Canvas/play"));
        tw.frames(2);
        ASSERT_EQ(tw->activeSceneName(), "Map");
        EXPECT_EQ(musicObjects(), 1);
        EXPECT_TRUE(survivor(tw)->isPlaying());
        openMenu();
        EXPECT_EQ(musicObjects(), 1) << "the menu's own copy destroyed itself";
    }
    EXPECT_EQ(tw.audio().count("menu_music"), 1) << "the music played on without a break";
    // The settings control the survivor, not the copy that went.
    ASSERT_TRUE(tw.tap("Canvas/buttons/settings"));
    settle();
    ASSERT_TRUE(tw.tap("Canvas/settingswindow/musicrow/box"));
    EXPECT_FALSE(survivor(tw)->isPlaying());
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 1);
}

TEST_F(MenuMusic, MusicSwitchedOffStaysOffAcrossTrips) {
    usedStore();
    tw.prefs.setInt(progress::kMusic, 1);
    openMenu();
    EXPECT_FALSE(survivor(tw)->isPlaying()) << "a stored off takes effect at the menu's start";
    tw.loadScene("Map");
    openMenu();
    EXPECT_EQ(musicObjects(), 1);
    EXPECT_EQ(tw.audio().count("menu_music"), 0);
}

TEST(MenuMusicInTheGame, NoMusicObjectDuringALevelAndAFreshOneBackInTheMenu) {
    level::LevelSet set;
    level::LevelData d;
    d.equation = "3+2";
    d.lines = {1};
    d.time = 600;
    set.levels = {d};
    scenes::setLevels(set);
    TestWorld tw;
    scenes::registerAll(*tw);
    eng::setLogEcho(false);
    tw.loadScene("Main_Menu");
    ASSERT_TRUE(tw->find("Audioobject"));
    EXPECT_EQ(tw.audio().count("menu_music"), 1);
    // Play opens the map, the menu music playing on; the current level's button
    // ends it and opens the level.
    ASSERT_TRUE(tw.tap("Canvas/play"));
    tw.frames(3);
    ASSERT_EQ(tw->activeSceneName(), "Map");
    ASSERT_TRUE(tw->find("Audioobject"));
    EXPECT_TRUE(tw->find("Audioobject")->get<eng::AudioSource>()->isPlaying());
    EXPECT_EQ(tw.audio().count("menu_music"), 1) << "the music plays on into the map";
    ASSERT_TRUE(tw.tap("Canvas/Scroll View/Content/levels/1"));
    tw.frames(3);
    ASSERT_EQ(tw->activeSceneName(), "1");
    EXPECT_EQ(tw->find("Audioobject"), nullptr);
    EXPECT_EQ(tw.audio().count("level_music"), 1);
    // The pause window's menu button: the menu makes its music object afresh.
    tw->find("Main Camera")->get<level::game_script>()->loadmainmenu();
    tw.frames(2);
    ASSERT_EQ(tw->activeSceneName(), "Main_Menu");
    ASSERT_TRUE(tw->find("Audioobject"));
    EXPECT_TRUE(tw->find("Audioobject")->get<eng::AudioSource>()->isPlaying());
    EXPECT_EQ(tw.audio().count("menu_music"), 2) << "started again from the beginning";
    scenes::setLevels({});
}

}  // namespace
}  // namespace test
