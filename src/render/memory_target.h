// A frame in memory that the renderer's own loops draw into: the offscreen frame,
// or a window's own surface. Colours and tints are given as R, G, B, A and go down
// in the frame's channel order (a window's surface is usually B, G, R, A; pictures
// drawn into it must be kept in that order, see Picture); every call counts the
// pixels it puts down as an SDL renderer's clears, fills and copies are counted:
// its box within the clip, less what a later picture hides, a turned copy by the
// share of its box inside the clip.
#pragma once

#include <cstdint>

#include "render/frame_pixels.h"

namespace platform {

class MemoryTarget {
public:
    // Draws into frame from now on; bgra: its bytes are B, G, R, A.
    void bind(const FrameView& frame, bool bgra) {
        frame_ = frame;
        bgra_ = bgra;
    }
    bool bgra() const { return bgra_; }

    // A colour (straight alpha) over a box.
    void fill(const PixelBox& clip, const PixelBox& box, const uint8_t rgba[4], const PixelBox* hidden);
    // An opaque w by h picture's own RGBA pixels, copied with its top-left pixel at
    // (x, y): what drawing it as a Picture untinted does.
    void copyOpaque(const PixelBox& clip, const uint8_t* rgba, int w, int h, int x, int y,
                    const PixelBox* hidden);
    // A picture kept in the frame's order: at its own size with its top-left pixel at
    // (x, y); stretched over a box (its top-left corner x, y); or stretched and turned
    // by rotation degrees about the box's centre.
    void picture(const PixelBox& clip, const Picture& pic, int x, int y, Tint tint, const PixelBox* hidden);
    void pictureScaled(const PixelBox& clip, const Picture& pic, float x, float y, float w, float h,
                       Tint tint, const PixelBox* hidden);
    void pictureTurned(const PixelBox& clip, const Picture& pic, float x, float y, float w, float h,
                       float rotation, Tint tint, const PixelBox* hidden);

    // The pixels put down since the target was made.
    double pixels() const { return pixels_; }

private:
    void count(const PixelBox& clip, const PixelBox& box, const PixelBox* hidden);
    Tint inOrder(Tint t) const { return bgra_ ? Tint{t.b, t.g, t.r, t.a} : t; }

    FrameView frame_;
    bool bgra_ = false;
    double pixels_ = 0;
};

}  // namespace platform
