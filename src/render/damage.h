// What changed on screen between the frame shown and the next: a target that keeps
// the frame shown (a texture of its own) redraws only these boxes. Each item the
// frame draws is noted with what it looks like (a number standing for its picture,
// place, size, turn, fade, text) and the box of pixels it may touch; an item that
// changed, came, went or changed places in the drawing order damages the boxes it
// had and has. Items are told apart by their object, their kind and their count
// among the object's items of that kind.
#pragma once

#include <cstdint>
#include <vector>

#include "render/draw_walk.h"

namespace render {

class Damage {
public:
    // At most this many boxes: more are merged (their union is redrawn).
    static constexpr size_t kMaxBoxes = 4;

    // Starts a frame of an output `whole`; `scene` stands for what lies under every
    // item (the view, the background): when it differs, the whole output is damaged.
    void begin(const Box& whole, uint64_t scene);
    // One item, in drawing order.
    void add(const void* object, int kind, uint64_t look, const Box& reach);
    // The boxes to redraw, disjoint and inside the output: none when nothing
    // changed, the whole output for a first frame or after forget().
    const std::vector<Box>& finish();
    // What is shown was lost: the next frame is damaged all over.
    void forget() { known_ = false; }

    // The pixels of the boxes.
    static int64_t area(const std::vector<Box>& boxes);

private:
    struct Record {
        const void* object = nullptr;
        int kind = 0;
        int nth = 0;
        uint64_t look = 0;
        Box reach;
    };
    // The records' indices in key order; nth is given as they are sorted.
    static void sortKeys(std::vector<Record>& records, std::vector<uint32_t>& order);
    void damage(const Box& b);

    std::vector<Record> last_, now_;
    std::vector<uint32_t> lastOrder_, nowOrder_;
    std::vector<int32_t> before_;  // each item's index in the last frame, or -1
    std::vector<Box> boxes_;
    Box whole_, lastWhole_;
    uint64_t scene_ = 0, lastScene_ = 0;
    bool known_ = false;
};

}  // namespace render
