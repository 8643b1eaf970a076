// The walk of a frame's draw list that every target shares: it works out, in output
// pixels, where each item goes and what of it shows, and leaves out what cannot be
// seen: items wholly outside the frame or their clip, and items that a later
// opaque, unturned picture covers wholly. Of an item partly covered, the covered
// box is given so that a target able to skip pixels (the frame in memory) leaves
// them undrawn; the frame is the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "render/view_mapping.h"
#include "render/picture_size.h"

namespace render {

// A box of output pixels, [x0, x1) by [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    bool contains(const Box& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
};
Box intersect(const Box& a, const Box& b);

// One item to put down.
struct Step {
    size_t item = 0;  // its index in the draw list
    Box clip;         // the pixels it may draw in
    Box hidden;       // pixels of it a later picture covers (empty: none)
    // Sprites: where and from what picture.
    float cx = 0, cy = 0;  // centre, output pixels
    float w = 0, h = 0;    // drawn size, output pixels
    bool turned = false;
    int flip = 0;         // mirrored: bit 0 left-right, bit 1 upside down
    PictureSize picture;  // the picture it is drawn from
    int x = 0, y = 0;     // a plain copy's top-left pixel (picture.exact)
};

// What the walk asks of the target about pictures.
class PictureFacts {
public:
    virtual ~PictureFacts() = default;
    // A picture's width over its height (0 when not known), for images that keep
    // their picture's shape inside their box.
    virtual float aspect(const std::string& sprite) = 0;
    // The box of the picture, in its own pixels, where every pixel is opaque, for
    // a sprite about to be drawn as step says (false: none, or not known).
    virtual bool opaqueCore(const eng::DrawItem& item, const Step& step, Box& core) = 0;
};

class DrawWalk {
public:
    // Pictures smaller than this many pixels are not looked behind.
    static constexpr int64_t kLeastCover = 96 * 96;
    // No picture side above this (the largest texture a target makes).
    int maxPictureSide = 4096;
    // Off: nothing is left out for being covered (every visible item drawn).
    bool skipHidden = true;

    // The frame's sizes: called for every frame, drawn or not, before walk().
    void note(const eng::DrawList& list, const platform::ViewMapping& m, PictureFacts& facts);

    // Where each sprite goes and from what picture, before any picture is made: a
    // target makes the pictures these name, then calls walk().
    const std::vector<Step>& place(const eng::DrawList& list, const platform::ViewMapping& m,
                                   PictureFacts& facts);

    // The items to draw, in order, after place() of the same frame; facts answer for
    // made pictures.
    const std::vector<Step>& walk(const eng::DrawList& list, PictureFacts& facts);
    // What place() gave, hidden items included.
    const std::vector<Step>& placed() const { return placed_; }

    // After walk(): the largest box a picture covers (the frame's background need not
    // be put down there), and whether it is the whole frame (no background at all).
    const Box& covered() const { return covered_; }
    bool backgroundHidden() const { return backgroundHidden_; }
    // Whether an object's size held since the frame before (see note()).
    bool steady(const void* key) const { return sizes_.steady(key); }
    // Whether its size and its turn's step and quarter-pixel place (turnLook) are
    // likely to last a few frames, so that a picture of the turned copy is worth
    // keeping (see SizeTracker::lasting).
    bool lasting(const void* key) const { return sizes_.lasting(key); }

    // The pixel size a sprite item is drawn at, exactly (preserving its picture's
    // shape when the item asks to).
    static void drawnSize(const eng::DrawItem& it, float ppu, PictureFacts& facts, float& w, float& h);
    // Does a w by h box centred at (cx, cy), turned by rotation degrees, reach into
    // clip (a pixel of slack for edges that round outwards)?
    static bool reaches(const Box& clip, float cx, float cy, float w, float h, float rotation);

private:
    SizeTracker sizes_;
    std::vector<Step> placed_;
    std::vector<Step> steps_;
    Box frame_, covered_;
    bool backgroundHidden_ = false;
};

// What a turned sprite's picture depends on besides its size: the step of its turn
// and the quarter pixel its box's corner lies on (centre in output pixels).
uint64_t turnLook(eng::Vec2 centre, float w, float h, float rotation);

// The key a size is tracked under: the object, or one byte past it for its label
// (an object may show an image and a label; no other object has that address).
const void* sizeKey(const eng::DrawItem& it);

}  // namespace render
