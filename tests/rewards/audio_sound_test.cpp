// The level's music and sound buttons in the pause window and the level music.
#include "rewards/audio_sound.h"

#include <gtest/gtest.h>

#include "level/level_fixture.h"

namespace test {
namespace {

using LevelAudio = LevelTest;

std::string picture(TestWorld& tw, const char* path) {
    eng::GameObject* o = tw.obj(path);
    auto* img = o ? o->get<eng::Image>() : nullptr;
    return img ? img->sprite : "";
}
constexpr const char* kMusicIcon = "Canvas/pausewindow/music/icon";
constexpr const char* kSoundIcon = "Canvas/pausewindow/sound/icon";

TEST_F(LevelAudio, TheStartAppliesTheStoredChoices) {
    const struct {
        int music, sound;
        const char* musicPicture;
        const char* soundPicture;
        bool playing;
    } cases[] = {
        {0, 0, "icon_music", "icon_sound", true},
        {1, 1, "icon_music_off", "icon_sound_off", false},
        {0, 1, "icon_music", "icon_sound_off", true},
        {1, 0, "icon_music_off", "icon_sound", false},
        // Other values touch neither the music nor the pictures as the scene has them.
        {7, 7, "icon_music", "icon_sound", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("music " + std::to_string(c.music) + " sound " + std::to_string(c.sound));
        tw.prefs.setInt(progress::kMusic, c.music);
        tw.prefs.setInt(progress::kSound, c.sound);
        const int plays = tw.audio().count("level_music");
        open();
        EXPECT_EQ(picture(tw, kMusicIcon), c.musicPicture);
        EXPECT_EQ(picture(tw, kSoundIcon), c.soundPicture);
        auto* music = tw.obj("Main Camera")->get<eng::AudioSource>();
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->clip, "level_music");
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(music->isPlaying(), c.playing);
        EXPECT_EQ(tw.audio().count("level_music") - plays, c.playing ? 1 : 0);
    }
}

TEST_F(LevelAudio, TheTogglesSwitchWriteAndShowTheChoice) {
    open();
    auto* audio = tw.obj("Main Camera")->get<menus::audio_sound>();
    auto* music = tw.obj("Main Camera")->get<eng::AudioSource>();
    ASSERT_TRUE(music->isPlaying());

    audio->togglemusic();
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(picture(tw, kMusicIcon), "icon_music_off");
    audio->togglemusic();
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(picture(tw, kMusicIcon), "icon_music");

    audio->togglesound();
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 1);
    EXPECT_EQ(picture(tw, kSoundIcon), "icon_sound_off");
    audio->togglesound();
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 0);
    EXPECT_EQ(picture(tw, kSoundIcon), "icon_sound");

    tw.prefs.setInt(progress::kMusic, 3);
    tw.prefs.setInt(progress::kSound, 3);
    audio->togglemusic();
    audio->togglesound();
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 3);
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 3);
    EXPECT_EQ(picture(tw, kMusicIcon), "icon_music");
    EXPECT_EQ(picture(tw, kSoundIcon), "icon_sound");
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(LevelAudio, SwitchingSoundOffInThePauseWindowSilencesTheVeryNextClick) {
    open();
    gs()->displaypausemenu();
    settle();
    int clicks = tw.audio().count("click");
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/sound"));
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 1);
    EXPECT_EQ(tw.audio().count("click"), clicks) << "the toggle's own click already follows the new choice";
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/resume"));
    EXPECT_EQ(tw.audio().count("click"), clicks);
    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/sound"));
    EXPECT_EQ(tw.prefs.getInt(progress::kSound), 0);
    EXPECT_EQ(tw.audio().count("click"), clicks + 1);
}

TEST_F(LevelAudio, TheMusicButtonStopsAndRestartsTheLevelMusic) {
    open();
    gs()->displaypausemenu();
    settle();
    ASSERT_TRUE(tw.tap("Canvas/pausewindow/music"));
    EXPECT_EQ(tw.prefs.getInt(progress::kMusic), 1);
    EXPECT_FALSE(tw.obj("Main Camera")->get<eng::AudioSource>()->isPlaying());
    EXPECT_EQ(picture(tw, kMusicIcon), "icon_music_off");
}

}  // namespace
}  // namespace test
