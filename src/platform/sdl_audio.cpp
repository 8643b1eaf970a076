#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/log.h"

namespace platform {

SdlAudio::SdlAudio(std::string soundDir, bool silent) : dir_(std::move(soundDir)) {
    // Set before any early return, since -1 marks a channel that no voice owns and 0 is a real
    // voice id.
    std::fill(std::begin(channelVoice_), std::end(channelVoice_), -1);
    if (silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log(std::string("no sound device: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log(std::string("no sound device: ") + Mix_GetError());
        // The destructor quits the audio subsystem only when open_ is set, so this path has to
        // undo its own start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    // Channels are halted before their chunks are freed, and the chunks are freed while the mixer
    // is still open.
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const SdlAudio::Clip* SdlAudio::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.ok ? &it->second : nullptr;
    Clip c;
    const std::string path = dir_ + "/" + name + ".wav";
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &buf, &len)) {
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
        if (bytesPerFrame > 0 && format.freq > 0)
            c.seconds = static_cast<float>(len / static_cast<Uint32>(bytesPerFrame)) /
                        static_cast<float>(format.freq);
        SDL_FreeWAV(buf);
        c.ok = true;
        if (open_) {
            c.chunk = Mix_LoadWAV(path.c_str());
            c.ok = c.chunk != nullptr;
        }
    }
    if (!c.ok) eng::log("missing sound " + path);
    auto& stored = clips_.emplace(name, c).first->second;
    return stored.ok ? &stored : nullptr;
}

float SdlAudio::clipLength(const std::string& name) {
    const Clip* c = clip(name);
    return c ? c->seconds : 0.0f;
}

int SdlAudio::play(const std::string& name, bool loop, float volume) {
    const Clip* c = clip(name);
    if (!c) return -1;
    const float vol = std::clamp(volume, 0.0f, 1.0f);
    Voice v;
    v.loop = loop;
    v.remaining = c->seconds;
    if (open_) {
        const int ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return -1;
        Mix_Volume(ch, static_cast<int>(vol * MIX_MAX_VOLUME + 0.5f));
        // A sound started during a pause is held at once, and pauseAll(false) then lets it go.
        if (paused_) Mix_Pause(ch);
        // The mixer may reuse a channel that fell silent before update() noticed; its old voice is
        // dropped here so that two voices never claim one channel.
        if (channelVoice_[ch] >= 0) voices_.erase(channelVoice_[ch]);
        v.channel = ch;
    } else {
        // As many voices as a mixer has channels; an instant clip is over at once.
        int live = 0;
        for (auto& [id, old] : voices_)
            if (old.loop || old.remaining > 0) ++live;
        if (live >= kChannels) return -1;
    }
    const int id = nextVoice_++;
    voices_[id] = v;
    if (v.channel >= 0) channelVoice_[v.channel] = id;
    return id;
}

void SdlAudio::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
    // Halting is allowed only while the channel still belongs to this voice, or another voice's
    // sound would be cut off.
    if (ch >= 0 && channelVoice_[ch] == voice) {
        Mix_HaltChannel(ch);
        channelVoice_[ch] = -1;
    }
    voices_.erase(it);
}

bool SdlAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // Mix_Playing also counts paused channels, so a paused voice still reports as playing.
    if (open_) return v.channel >= 0 && channelVoice_[v.channel] == voice && Mix_Playing(v.channel) != 0;
    return v.loop || v.remaining > 0;
}

void SdlAudio::pauseAll(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudio::update(float realDt) {
    if (open_) {
        // Forget voices whose channel has fallen silent.
        for (auto it = voices_.begin(); it != voices_.end();) {
            const int ch = it->second.channel;
            if (channelVoice_[ch] != it->first || !Mix_Playing(ch)) {
                if (channelVoice_[ch] == it->first) channelVoice_[ch] = -1;
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    if (paused_ || !(realDt > 0)) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.loop) v.remaining -= realDt;
        if (!v.loop && v.remaining <= 0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace platform
