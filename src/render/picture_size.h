// The sizes pictures are made at. A sprite whose drawn size holds from one frame to
// the next gets a picture of exactly that size, put down with one plain copy; one
// that is growing, shrinking or turning is drawn from a short ladder of sizes
// (scaled down a little from the next step up), so a whole animation makes a
// bounded handful of pictures instead of one per frame. Pictures are rasterised
// upright: a target turns the picture as it puts it down. A target that turns in
// its own loops (the frame in memory) may keep a turn held since the frame before
// as a picture of its own, made at the nearest kTurnStep and quarter pixel, so a
// slow spin makes a picture every few frames instead of filtering every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace render {

// Below this many pixels a changing size steps by kSmallStep; above, by a factor of
// 2^(1/kStepsPerOctave), rounded up to whole pixels.
inline constexpr int kSmallSide = 16;
inline constexpr int kSmallStep = 4;
inline constexpr int kStepsPerOctave = 4;

// The ladder's step at or above px (at least 1).
int steppedSide(float px);

// A held turn is drawn at whole steps of kTurnStep degrees (half a step off at
// most: under a pixel at a star's tips 100 pixels out) and its box's corner at
// quarters of a pixel.
inline constexpr float kTurnStep = 1.0f;
inline constexpr int kPlaceSteps = 4;
// The step nearest degrees, 0 <= step < 360 / kTurnStep.
int turnStep(float degrees);
// The quarter pixel at or below px, as a count of quarters.
int64_t placeStep(float px);

struct PictureSize {
    int w = 1, h = 1;
    bool exact = false;  // the drawn size itself: a plain copy
};

// The picture for a sprite drawn w by h output pixels: exact when steady and not
// turned, else from the ladder; no side above maxSide (keeping the shape).
PictureSize pictureSize(float w, float h, bool steady, bool turned, int maxSide);

// Which sprites held their pixel size since the frame before. Noted every frame for
// every sprite and label, drawn or not, so that a frame drawn later (when it is
// read) is the frame that would have been drawn at once.
class SizeTracker {
public:
    // Starts a frame's notes.
    void beginFrame();
    // The object's size this frame (key: any address standing for one object), and
    // what else of its look a target may keep a picture of while it holds (a turn).
    void note(const void* key, int w, int h, uint64_t look = 0);
    // Whether its size held from the frame before; unknown objects are steady.
    bool steady(const void* key) const;
    // Whether its look is likely to last a few frames, so that a picture of it is
    // worth making: it is the same as in the two frames before, or (a slow turn
    // stepping on) the look before it lasted kLastingFrames or more. Unknown: no.
    bool lasting(const void* key) const;
    static constexpr uint32_t kLastingFrames = 3;
    size_t tracked() const { return seen_.size(); }

private:
    struct Seen {
        int w = 0, h = 0;
        uint64_t look = 0;
        uint64_t frame = 0;
        uint32_t same = 0;     // frames in a row with this size and look, this one counted
        uint32_t lastRun = 0;  // how many the look before lasted (0: none, or the size changed)
        bool steady = true;
    };
    std::unordered_map<const void*, Seen> seen_;
    uint64_t frame_ = 0;
};

}  // namespace render
