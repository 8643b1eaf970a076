// An SVG picture as the renderer keeps it: its text, its view box, and what it
// takes to rasterise it at any size, whole or a band of columns at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/svg_parts.h"
#include "render/svg_underlay.h"

namespace platform {

struct SvgDoc {
    std::string head, attrs, tail, viewBox;
    std::string original;
    bool hasRoot = false;  // an <svg> element was found
    bool sizable = false;
    float aspect = 0;            // width / height of its view box, 0 if unknown
    float box[4] = {};           // the view box: x, y, width, height
    uint64_t hash = 0;           // of the file's bytes: names its pictures in the disk cache
    SvgUnderlay underlay;        // the rectangles it starts with, painted by our own code
    std::vector<SvgPart> parts;  // its top-level elements and their reach across
    size_t tailFrom = 0;         // where `tail` starts in `original`

    static SvgDoc parse(std::string text);
    // The document drawn at w by h pixels, whatever its own shape.
    std::string sizedTo(int w, int h) const;
    // Columns [x0, x0 + cols) of the picture at w by h, as a picture of their own:
    // less its underlay, and less the parts that cannot reach into them.
    std::string columnOf(int w, int h, int x0, int cols) const;
    // Columns [x0, x0 + cols) by rows [r0, r0 + rows) of the picture at w by h, the
    // same way.
    std::string pieceOf(int w, int h, int x0, int cols, int r0, int rows) const;
    // The bands of rows, [first, last), in which what the columns hold of the
    // document less its underlay can paint: each holds its parts whole (or the
    // one band is every row).
    std::vector<std::pair<int, int>> bandsOf(int w, int h, int x0, int cols) const;
};

// Rasterises columns [x0, x0 + cols) of a document drawn at w by rows pixels into
// straight-alpha RGBA rows pitch bytes apart (out points at column x0; zeroed
// memory): the underlay painted by our own code, nanosvg's picture of the rest
// laid over it. False when nanosvg cannot read the document.
bool rasteriseSvg(const SvgDoc& doc, int w, int rows, int x0, int cols, uint8_t* out, int pitch);

}  // namespace platform
