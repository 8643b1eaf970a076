// Where the game's frame lies on a back end's output and how world units map to
// its pixels: shared by every renderer and by the input mapping.
#pragma once

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/world.h"

namespace platform {

// Where the game's frame lies on the output: a rectangle of output pixels.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Frame shapes from 9:21 (tall phones) to 3:4 (tablets) fill the output; an output
// outside that range shows the nearest allowed shape centred between bars.
inline constexpr float kMinAspect = 9.0f / 21.0f;
inline constexpr float kMaxAspect = 3.0f / 4.0f;
inline constexpr unsigned kLetterboxColour = 0x0B4F8A;
FrameRect fitFrame(int outputW, int outputH);

// The mapping from world units to output pixels for one frame.
struct ViewMapping {
    FrameRect frame;
    // The whole output. The world's pictures may draw past the frame, into the
    // bars beside it, so a scene's art continues there; the interface keeps to the
    // frame. Empty: the frame is all.
    FrameRect output;
    eng::Vec2 centre;
    float viewHeight = 10;
    float pixelsPerUnit() const { return frame.h > 0 ? frame.h / viewHeight : 1.0f; }
    // World point -> output pixel (y down), and back.
    eng::Vec2 toPixel(eng::Vec2 w) const;
    eng::Vec2 toWorld(eng::Vec2 px) const;
};
// The mapping the world's main camera gives for a frame rect (centre 0,0 and a
// 10-unit view when the world has no camera).
ViewMapping cameraMapping(const eng::World& world, FrameRect frame);

// The pixels an item may draw in: the frame (the whole output for a world item),
// cut to the item's clip (a scroll view's) when it has one. Empty (w or h <= 0) when nothing of it shows.
FrameRect itemClip(const ViewMapping& m, const eng::DrawItem& it);

}  // namespace platform
