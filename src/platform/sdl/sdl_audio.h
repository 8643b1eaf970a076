// Sound through SDL_mixer: clips are assetDir/sounds/NAME.ogg (Ogg Vorbis, as the
// build synthesises them) or NAME.wav, loaded on first use and kept. A clip is
// decoded on a thread of the device's own, so asking for a sound (a level's music
// as its first frame is drawn) never waits for the decoder: a voice asked for
// meanwhile plays as soon as its clip is decoded (at the next update). With no
// sound device (or when asked to be silent, as the headless game
// is, so that its sounds follow the game's clock rather than the wall's) voices are
// only tracked: each plays for its clip's length, looping voices until stopped.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/services.h"

struct Mix_Chunk;

namespace platform {

// The length of an Ogg Vorbis file in seconds (its last page's sample count over
// its rate), read without decoding it; negative when it is not one.
double oggSeconds(const std::string& path);

class SdlAudio : public eng::AudioDevice {
public:
    static constexpr int kChannels = 32;

    SdlAudio(std::string soundDir, bool silent);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void pauseAll(bool paused) override;
    // Advances the tracked voices of a silent device (real time of one frame); on a
    // mixer, starts the voices whose clips were decoded since.
    void update(float realDt) override;

    bool silent() const { return !open_; }
    bool paused() const { return paused_; }
    // The clip's length in seconds; 0 when it is missing or unreadable.
    float clipLength(const std::string& clip);

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // null while it is being decoded
        float seconds = 0;
        bool ok = false;
    };
    struct Voice {
        int channel = -1;  // a mixer channel, or -1 on a silent device or until it starts
        float remaining = 0;
        bool loop = false;
        // On a mixer, waiting for its clip to be decoded: it starts then, at this volume.
        const Clip* waiting = nullptr;
        float volume = 1;
    };
    const Clip* clip(const std::string& name);
    // Starts a voice on a free channel (its clip decoded); false when none is free.
    bool start(int id, Voice& v, const Clip& c);
    // Takes what the decoder finished and starts the voices that waited for it.
    void collectDecoded();
    void decodeLoop();

    std::string dir_;
    bool open_ = false;
    bool paused_ = false;
    int nextVoice_ = 0;
    std::map<std::string, Clip> clips_;
    std::map<int, Voice> voices_;
    int channelVoice_[kChannels];

    // The decoder: paths in, chunks (null: undecodable) out, both under decodeMutex_.
    std::thread decoder_;
    std::mutex decodeMutex_;
    std::condition_variable decodeWanted_;
    std::deque<std::pair<std::string, std::string>> toDecode_;  // clip name, path
    std::vector<std::pair<std::string, Mix_Chunk*>> decoded_;
    std::vector<std::string> failures_;  // to be logged
    bool closing_ = false;
};

}  // namespace platform
