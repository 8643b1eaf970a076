// The plain rectangles an SVG picture starts with, painted by our own code.
//
// Full-screen backgrounds begin with large rectangles filled with a flat colour or
// a linear gradient (the sky, the sea). nanosvg spends most of such a picture's
// time on them: a gradient costs it a matrix product and a table look-up per pixel
// on five sub-scanlines. Painting those rectangles here, one row at a time, and
// handing nanosvg only the rest of the picture gives the same picture several
// times faster.
//
// Only what is certainly understood is taken: rectangles at the top level, before
// any other shape, with nothing but x, y, width, height and a fill that is a
// colour (#rgb or #rrggbb) or a linear gradient (stops of opaque colours, no
// transform, padded). Anything else ends the underlay, and the rest is drawn by
// nanosvg as before. Plain C++: no SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/svg_parts.h"

namespace platform {

struct SvgUnderlay {
    struct Stop {
        float offset = 0;  // 0..1, never below the stop before it
        uint8_t rgb[3] = {};
    };
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;  // in the picture's user units
        // A flat colour when `stops` holds one stop; otherwise a gradient from
        // (x1, y1) to (x2, y2) in user units.
        std::vector<Stop> stops;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    // In painting order, one for each of the document's first parts; empty when
    // nothing was taken.
    std::vector<Rect> rects;
};

// The underlay of an SVG document: as many of its first top-level parts as are
// such rectangles. The parts are found only when the root sets nothing the body
// inherits (svgRootIsPlain), which could change how the rectangles paint.
SvgUnderlay findUnderlay(const std::string& doc, const std::vector<SvgPart>& parts);

// The view box's mapping onto the picture: user point (x, y) lands on pixel
// ((x - box[0]) * w / box[2], (y - box[1]) * h / box[3]).
struct SvgMapping {
    float box[4] = {};
    int w = 0, h = 0;
};

// Paints the underlay's columns [x0, x0 + cols) of the whole picture, every row,
// into straight-alpha RGBA rows `pitch` bytes apart (out points at column x0 of
// row 0), over what is there. Edges that fall inside a pixel cover it in part.
void paintUnderlay(const SvgUnderlay& u, const SvgMapping& m, int x0, int cols, uint8_t* out, int pitch);

// Lays a straight-alpha RGBA picture (what nanosvg made of the rest) over another
// of the same size, source over destination.
void layOver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h);

}  // namespace platform
