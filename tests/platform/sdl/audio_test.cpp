// Sound voices: their lifetimes on a silent device follow the clip length and the
// game's clock; a real mixer (SDL's dummy driver here) reports and stops them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/sdl_audio.h"
#include "platform_fixture.h"

using namespace platform_test;

namespace {

class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogEcho(false); }
    void TearDown() override { eng::setLogEcho(true); }
    platform::SdlAudio audio{assetDir() + "/sounds", true};
};

TEST_F(SilentAudioTest, VoiceLastsForItsClipLength) {
    ASSERT_TRUE(audio.silent());
    EXPECT_NEAR(audio.clipLength("knock"), 0.5f, 1e-3f);
    const int v = audio.play("knock", false, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.update(0.3f);
    EXPECT_TRUE(audio.isPlaying(v));
    audio.update(0.3f);
    EXPECT_FALSE(audio.isPlaying(v));
}

TEST_F(SilentAudioTest, LoopPlaysUntilStoppedAndStopIsPerVoice) {
    const int loop = audio.play("knock", true, 0.5f);
    const int tune = audio.play("tune", false, 1);
    ASSERT_GE(loop, 0);
    ASSERT_NE(loop, tune);
    for (int i = 0; i < 10; ++i) audio.update(0.1f);
    EXPECT_TRUE(audio.isPlaying(loop));
    EXPECT_TRUE(audio.isPlaying(tune));
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));
    EXPECT_TRUE(audio.isPlaying(tune));
    audio.stop(loop);  // twice is harmless
    audio.stop(12345);
    EXPECT_TRUE(audio.isPlaying(tune));
}

TEST_F(SilentAudioTest, PauseHoldsEveryVoice) {
    const int v = audio.play("knock", false, 1);
    audio.pauseAll(true);
    audio.update(5);
    EXPECT_TRUE(audio.isPlaying(v));
    const int late = audio.play("knock", false, 1);  // started while paused: held too
    audio.update(5);
    EXPECT_TRUE(audio.isPlaying(late));
    audio.pauseAll(false);
    audio.update(0.6f);
    EXPECT_FALSE(audio.isPlaying(v));
    EXPECT_FALSE(audio.isPlaying(late));
}

TEST_F(SilentAudioTest, MissingClipNeverPlaysAndIsReportedOnce) {
    eng::clearLog();
    EXPECT_EQ(audio.play("no_such_clip", false, 1), -1);
    EXPECT_EQ(audio.play("no_such_clip", true, 1), -1);
    EXPECT_FALSE(audio.isPlaying(-1));
    EXPECT_EQ(audio.clipLength("no_such_clip"), 0.0f);
    const auto& lines = eng::logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no_such_clip") != std::string::npos; }),
              1);
}

TEST_F(SilentAudioTest, AsManyVoicesAsChannels) {
    std::vector<int> voices;
    for (int i = 0; i < platform::SdlAudio::kChannels; ++i) voices.push_back(audio.play("tune", true, 1));
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [](int v) { return v >= 0; }));
    EXPECT_EQ(audio.play("tune", false, 1), -1);
    audio.stop(voices[3]);
    EXPECT_GE(audio.play("tune", false, 1), 0);
}

TEST(MixerAudioTest, PlaysStopsAndReusesChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in a test
    eng::setLogEcho(false);
    platform::SdlAudio audio(assetDir() + "/sounds", false);
    eng::setLogEcho(true);
    if (audio.silent())
        GTEST_SKIP() << "no audio driver: " << (eng::logLines().empty() ? "" : eng::logLines().back());
    const int loop = audio.play("tune", true, 1);
    ASSERT_GE(loop, 0);
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.pauseAll(true);
    EXPECT_TRUE(audio.isPlaying(loop));  // paused is not over
    audio.pauseAll(false);
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));
    // A stopped voice's channel goes to a new voice, which the old number never reads as.
    std::vector<int> voices;
    for (int i = 0; i < platform::SdlAudio::kChannels; ++i) voices.push_back(audio.play("tune", true, 0.2f));
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [&](int v) { return audio.isPlaying(v); }));
    EXPECT_FALSE(audio.isPlaying(loop));
    EXPECT_EQ(audio.play("tune", false, 1), -1);  // every channel busy
}

// Clips are decoded on the device's own thread: a voice asked for before its clip
// is decoded counts as playing at once and starts on the mixer at an update once
// it is, paused if the game is; one stopped meanwhile never starts.
class DecodingMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::setLogEcho(false);
        audio = std::make_unique<platform::SdlAudio>(assetDir() + "/sounds", false);
        eng::setLogEcho(true);
        if (audio->silent()) GTEST_SKIP() << "no audio driver";
    }
    // Updates until n channels hold a voice (true), or 5 s pass (false).
    bool channelsBecome(int n) {
        for (int i = 0; i < 500; ++i) {
            audio->update(0.01f);
            if (Mix_Playing(-1) == n) return true;
            SDL_Delay(10);
        }
        return false;
    }
    std::unique_ptr<platform::SdlAudio> audio;
};

TEST_F(DecodingMixerTest, AVoiceAskedForWhileItsClipDecodesStartsOnceDecoded) {
    const int v = audio->play("tune", true, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(audio->isPlaying(v));
    ASSERT_TRUE(channelsBecome(1));
    EXPECT_TRUE(audio->isPlaying(v));
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->stop(v);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(audio->isPlaying(v));
}

TEST_F(DecodingMixerTest, StoppedOrPausedWhileDecodingIsKeptSo) {
    const int stopped = audio->play("knock", true, 1);
    audio->stop(stopped);
    EXPECT_FALSE(audio->isPlaying(stopped));
    audio->pauseAll(true);
    const int held = audio->play("knock", true, 1);
    ASSERT_GE(held, 0);
    // Only the voice still wanted takes a channel, and it starts paused.
    ASSERT_TRUE(channelsBecome(1));
    for (int i = 0; i < 5; ++i) audio->update(0.01f);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_TRUE(audio->isPlaying(held));
    audio->pauseAll(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
}

TEST_F(DecodingMixerTest, VoicesWaitingForTheirClipHoldChannels) {
    std::vector<int> voices;
    for (int i = 0; i < platform::SdlAudio::kChannels; ++i)
        voices.push_back(audio->play("knock", true, 0.1f));
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [&](int v) { return audio->isPlaying(v); }));
    EXPECT_EQ(audio->play("knock", true, 1), -1);
    ASSERT_TRUE(channelsBecome(platform::SdlAudio::kChannels));
    EXPECT_TRUE(std::all_of(voices.begin(), voices.end(), [&](int v) { return audio->isPlaying(v); }));
}

// The build ships its sounds as Ogg Vorbis: each of the game's clips is there, the
// mixer decodes it, and the length read from the file without decoding (which a
// silent device times voices by) is the decoded length.
TEST(SynthesisedSoundsTest, EveryClipIsAnOggTheMixerPlaysForItsReadLength) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio driver: " << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    const fs::path dir = fs::path(OI_BUILD_DIR) / "assets/sounds";
    for (const char* name :
         {"click", "coin", "hint", "victory", "failure", "whoosh", "menu_music", "level_music"}) {
        const std::string path = (dir / (std::string(name) + ".ogg")).string();
        EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".wav"))) << name << ": a WAV ships beside it";
        const double read = platform::oggSeconds(path);
        EXPECT_GT(read, 0.02) << path;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        const double decoded = static_cast<double>(chunk->alen) / (44100.0 * 2 * 2);
        EXPECT_NEAR(read, decoded, 0.02) << path;
        Mix_FreeChunk(chunk);
    }
    EXPECT_LT(platform::oggSeconds((dir / "../levels.json").string()), 0) << "not an Ogg file";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
