// An SVG picture as the renderer keeps it: its text, its view box, and what it
// takes to rasterise it at any size, whole or a band of columns at a time.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct SvgDoc {
    std::string head, attrs, tail, viewBox;
    std::string original;
    bool hasRoot = false;  // an <svg> element was found
    bool sizable = false;
    float aspect = 0;   // width / height of its view box, 0 if unknown
    float box[4] = {};  // the view box: x, y, width, height
    uint64_t hash = 0;  // of the file's bytes: names its pictures in the disk cache

    static SvgDoc parse(std::string text);
    // The document drawn at w by h pixels, whatever its own shape.
    std::string sizedTo(int w, int h) const;
    // Columns [x0, x0 + cols) of the picture at w by h, as a picture of their own
    // (the view box cut to them).
    std::string columnOf(int w, int h, int x0, int cols) const;
};

// Rasterises columns [x0, x0 + cols) of a document drawn at w by rows pixels with
// nanosvg into straight-alpha RGBA rows pitch bytes apart (out points at column
// x0). False when nanosvg cannot read the document.
bool rasteriseSvg(const SvgDoc& doc, int w, int rows, int x0, int cols, uint8_t* out, int pitch);

}  // namespace platform
