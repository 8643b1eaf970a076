#include "render/picture_size.h"

#include <algorithm>
#include <cmath>

namespace render {

int steppedSide(float px) {
    const int n = std::max(1, static_cast<int>(std::ceil(px - 1e-3f)));
    if (n <= kSmallSide) return (n + kSmallStep - 1) / kSmallStep * kSmallStep;
    // The smallest kSmallSide * 2^(k / kStepsPerOctave), rounded up, that holds n.
    const double steps = std::ceil(std::log2(static_cast<double>(n) / kSmallSide) * kStepsPerOctave - 1e-9);
    int side = static_cast<int>(std::ceil(kSmallSide * std::exp2(steps / kStepsPerOctave) - 1e-9));
    return std::max(side, n);
}

int turnStep(float degrees) {
    const int steps = static_cast<int>(std::lround(360.0f / kTurnStep));
    const long n = std::lround(static_cast<double>(degrees) / kTurnStep) % steps;
    return static_cast<int>(n < 0 ? n + steps : n);
}

int64_t placeStep(float px) {
    return static_cast<int64_t>(std::floor(static_cast<double>(px) * kPlaceSteps));
}

PictureSize pictureSize(float w, float h, bool steady, bool turned, int maxSide) {
    PictureSize p;
    p.exact = steady && !turned;
    if (p.exact) {
        p.w = std::max(1, static_cast<int>(std::lround(w)));
        p.h = std::max(1, static_cast<int>(std::lround(h)));
    } else {
        p.w = steppedSide(w);
        p.h = steppedSide(h);
    }
    if (maxSide > 0 && (p.w > maxSide || p.h > maxSide)) {
        const float f = static_cast<float>(maxSide) / static_cast<float>(std::max(p.w, p.h));
        p.w = std::clamp(static_cast<int>(static_cast<float>(p.w) * f), 1, maxSide);
        p.h = std::clamp(static_cast<int>(static_cast<float>(p.h) * f), 1, maxSide);
    }
    return p;
}

void SizeTracker::beginFrame() {
    ++frame_;
    // Forget objects not seen for a while (particles come and go).
    if (frame_ % 600 == 0) std::erase_if(seen_, [&](const auto& e) { return e.second.frame + 600 < frame_; });
}

void SizeTracker::note(const void* key, int w, int h, uint64_t look) {
    Seen& s = seen_[key];
    // Only a change from the frame just before counts: an object new to the frame
    // (or back after a while, or a new one where a freed one was) is steady.
    const bool last = s.frame != 0 && s.frame + 1 == frame_;
    const bool sameSize = last && s.w == w && s.h == h;
    s.steady = !last || sameSize;
    if (sameSize && s.look == look) {
        ++s.same;
    } else {
        s.lastRun = sameSize ? s.same : 0;
        s.same = 1;
    }
    s.w = w;
    s.h = h;
    s.look = look;
    s.frame = frame_;
}

bool SizeTracker::lasting(const void* key) const {
    const auto it = seen_.find(key);
    return it != seen_.end() && (it->second.same >= kLastingFrames || it->second.lastRun >= kLastingFrames);
}

bool SizeTracker::steady(const void* key) const {
    const auto it = seen_.find(key);
    return it == seen_.end() || it->second.steady;
}

}  // namespace render
