// The sizes pictures are made at. A sprite whose drawn size holds from one frame to
// the next gets a picture of exactly that size, put down with one plain copy; one
// that is growing, shrinking or turning is drawn from a short ladder of sizes
// (scaled down a little from the next step up), so a whole animation makes a
// bounded handful of pictures instead of one per frame. Pictures are never made
// turned: a target turns the picture as it puts it down, so a turn adds none.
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
    // The object's size this frame (key: any address standing for one object).
    void note(const void* key, int w, int h);
    // Whether its size held from the frame before; unknown objects are steady.
    bool steady(const void* key) const;
    size_t tracked() const { return seen_.size(); }

private:
    struct Seen {
        int w = 0, h = 0;
        uint64_t frame = 0;
        bool steady = true;
    };
    std::unordered_map<const void*, Seen> seen_;
    uint64_t frame_ = 0;
};

}  // namespace render
