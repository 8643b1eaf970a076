#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/voice_clock.h"

namespace platform {

SdlAudio::SdlAudio(std::string soundDir, bool silent) : dir_(std::move(soundDir)) {
    std::fill(std::begin(channelVoice_), std::end(channelVoice_), -1);
    if (silent) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log(std::string("no sound device: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log(std::string("no sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The Ogg decoder loaded and opened here, on this thread, before the
    // decoder's thread asks for it: the mixer would otherwise set it up on first
    // use, which it does not guard against two threads.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) eng::log(std::string("no Ogg decoder: ") + Mix_GetError());
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (decoder_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(decodeMutex_);
            closing_ = true;
            toDecode_.clear();
        }
        decodeWanted_.notify_all();
        decoder_.join();
    }
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : decoded_)
        if (chunk) Mix_FreeChunk(chunk);
    for (auto& [name, c] : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double oggSeconds(const std::string& path) {
    std::string text;
    if (!eng::readRegularFile(path, text, size_t{64} << 20).empty()) return -1;
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    // The identification header opens the first page: "\x01vorbis", version,
    // channels, then the sample rate.
    static const unsigned char kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto id = std::search(bytes.begin(), bytes.end(), std::begin(kId), std::end(kId));
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, "OggS") || id == bytes.end() ||
        bytes.end() - id < 16)
        return -1;
    const size_t at = static_cast<size_t>(id - bytes.begin()) + 12;
    const uint32_t rate =
        bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
    if (rate == 0) return -1;
    // The last page's granule position counts the stream's samples.
    for (size_t p = bytes.size() >= 27 ? bytes.size() - 27 : 0; p + 27 <= bytes.size(); --p) {
        if (bytes[p] == 'O' && bytes[p + 1] == 'g' && bytes[p + 2] == 'g' && bytes[p + 3] == 'S') {
            uint64_t granule = 0;
            for (int k = 7; k >= 0; --k) granule = (granule << 8) | bytes[p + 6 + k];
            return static_cast<double>(granule) / rate;
        }
        if (p == 0) break;
    }
    return -1;
}

const SdlAudio::Clip* SdlAudio::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.ok ? &it->second : nullptr;
    Clip c;
    // Ogg Vorbis as the game ships its sounds, else a WAV.
    std::string path = dir_ + "/" + name + ".ogg";
    const double ogg = oggSeconds(path);
    if (ogg >= 0) {
        c.seconds = static_cast<float>(ogg);
        c.ok = true;
    } else {
        path = dir_ + "/" + name + ".wav";
        SDL_AudioSpec format;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // SDL opens the file itself, and would wait on a pipe: a regular file only.
        std::string why;
        if (eng::openForReading(path, why).fd && SDL_LoadWAV(path.c_str(), &format, &buf, &len)) {
            const int bytesPerFrame = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
            if (bytesPerFrame > 0 && format.freq > 0)
                c.seconds = static_cast<float>(len / static_cast<Uint32>(bytesPerFrame)) /
                            static_cast<float>(format.freq);
            SDL_FreeWAV(buf);
            c.ok = true;
        }
    }
    if (!c.ok) eng::log("missing sound " + path);
    auto& stored = clips_.emplace(name, c).first->second;
    if (stored.ok && open_) {
        // Decoded on the decoder's thread; the clip has no chunk until then.
        {
            std::lock_guard<std::mutex> lock(decodeMutex_);
            toDecode_.emplace_back(name, path);
        }
        if (!decoder_.joinable()) decoder_ = std::thread([this] { decodeLoop(); });
        decodeWanted_.notify_one();
    }
    return stored.ok ? &stored : nullptr;
}

void SdlAudio::decodeLoop() {
    std::unique_lock<std::mutex> lock(decodeMutex_);
    for (;;) {
        decodeWanted_.wait(lock, [this] { return closing_ || !toDecode_.empty(); });
        if (closing_) break;
        auto [name, path] = std::move(toDecode_.front());
        toDecode_.pop_front();
        lock.unlock();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        std::string error = chunk ? "" : Mix_GetError();
        lock.lock();
        decoded_.emplace_back(std::move(name), chunk);
        if (!chunk) failures_.push_back("missing sound " + path + ": " + error);
    }
    // SDL keeps a thread's error text in storage it frees only when asked.
    lock.unlock();
    SDL_TLSCleanup();
}

void SdlAudio::collectDecoded() {
    std::vector<std::pair<std::string, Mix_Chunk*>> done;
    std::vector<std::string> failures;
    {
        std::lock_guard<std::mutex> lock(decodeMutex_);
        done.swap(decoded_);
        failures.swap(failures_);
    }
    for (const std::string& f : failures) eng::log(f);  // from this thread, as every log line
    for (auto& [name, chunk] : done) {
        Clip& c = clips_[name];
        c.chunk = chunk;
        c.ok = chunk != nullptr;
    }
    if (done.empty()) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.waiting && v.waiting->chunk) {
            const Clip& c = *v.waiting;
            v.waiting = nullptr;
            if (!start(it->first, v, c)) {
                it = voices_.erase(it);
                continue;
            }
        } else if (v.waiting && !v.waiting->ok) {
            it = voices_.erase(it);  // it could not be decoded after all
            continue;
        }
        ++it;
    }
}

bool SdlAudio::start(int id, Voice& v, const Clip& c) {
    const int ch = Mix_PlayChannel(-1, c.chunk, v.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return false;
    Mix_Volume(ch, static_cast<int>(v.volume * MIX_MAX_VOLUME + 0.5f));
    if (paused_) Mix_Pause(ch);
    if (channelVoice_[ch] >= 0 && channelVoice_[ch] != id) voices_.erase(channelVoice_[ch]);
    v.channel = ch;
    channelVoice_[ch] = id;
    return true;
}

float SdlAudio::clipLength(const std::string& name) {
    const Clip* c = clip(name);
    return c ? c->seconds : 0.0f;
}

int SdlAudio::play(const std::string& name, bool loop, float volume) {
    const Clip* c = clip(name);
    if (!c) return -1;
    Voice v;
    v.loop = loop;
    v.remaining = c->seconds;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    if (open_) {
        collectDecoded();
        if (!c->ok) return -1;  // decoded just now, and undecodable
        const int id = nextVoice_;
        if (c->chunk) {
            if (!start(id, v, *c)) return -1;
        } else {
            // Waits for its clip, holding a channel: the voices playing and waiting
            // are never more than the mixer's channels.
            int waiting = 0;
            for (auto& [other, old] : voices_)
                if (old.waiting) ++waiting;
            if (Mix_Playing(-1) + waiting >= kChannels) return -1;
            v.waiting = c;
        }
        ++nextVoice_;
        voices_[id] = v;
        return id;
    } else {
        // As many voices as a mixer has channels; an instant clip is over at once.
        int live = 0;
        for (auto& [id, old] : voices_)
            if (old.loop || old.remaining > 0) ++live;
        if (live >= kChannels) return -1;
    }
    const int id = nextVoice_++;
    voices_[id] = v;
    return id;
}

void SdlAudio::stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const int ch = it->second.channel;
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
    if (open_)
        return v.waiting ||
               (v.channel >= 0 && channelVoice_[v.channel] == voice && Mix_Playing(v.channel) != 0);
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
        collectDecoded();
        // Forget voices whose channel has fallen silent.
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (it->second.waiting) {
                ++it;
                continue;
            }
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
    runVoiceClocks(voices_, realDt);
}

}  // namespace platform
