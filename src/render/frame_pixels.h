// Drawing straight into a frame kept in memory (the offscreen back end's surface, a
// window's own surface): four bytes a pixel, colour channels then alpha, in R, G, B
// order or B, G, R (a window's usual order); pictures premultiplied by their alpha
// and kept in the frame's order, so every loop is the same for either. Colours and
// tints handed to these functions are in the frame's order too.
// Plain integer loops that the compiler vectorises; no SDL, so the same code can
// serve any back end that draws into memory.
//
// A picture keeps, for each row, the runs of clear, opaque and partly covered
// pixels, so a copy skips what is clear, copies what is opaque and blends only the
// rest. Turned and scaled copies are filtered (bilinear) from the premultiplied
// picture, which has a clear border all round so the filter needs no edge tests.
// Every drawing call may be given a box of the frame that something opaque drawn
// later covers wholly: pixels there are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A frame to draw into: w by h pixels, pitch bytes from one row to the next.
struct FrameView {
    uint8_t* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
};

// A box of frame pixels, x0 <= x < x1 and y0 <= y < y1 (a clip).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Colour multipliers applied to a picture as it is drawn, 255 leaving it as it is;
// a fades the whole picture.
struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool plain() const { return (r & g & b & a) == 255; }
};

// The box of straight-alpha RGBA pixels (rows pitch bytes apart) that are all
// opaque around the picture's middle, found as a Picture finds its core: the opaque
// run through the middle of the middle row, then the rows that are opaque across
// all of it. Empty when the middle is not opaque.
PixelBox opaqueCoreOf(const uint8_t* rgba, int w, int h, size_t pitch);

class Picture {
public:
    Picture() = default;
    // From straight-alpha RGBA rows (bytes R, G, B, A), pitch bytes apart; with
    // bgra, kept for a frame whose bytes are B, G, R, A.
    Picture(const uint8_t* rgba, int w, int h, int pitch, bool bgra = false);
    // From premultiplied pixels (w by h, packed as the frame's bytes are in memory).
    static Picture premultiplied(const uint32_t* px, int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    bool opaque() const { return opaque_; }
    // A box of the picture's pixels that are all opaque, around its middle (empty
    // when its middle is not opaque): what a plain copy of it hides.
    PixelBox core() const { return core_; }
    size_t bytes() const { return px_.size() * 4 + runs_.size() * 4 + rowRuns_.size() * 4; }
    // The premultiplied pixel at (x, y), packed as the frame's bytes are in memory;
    // clear one pixel beyond each edge.
    uint32_t at(int x, int y) const {
        return px_[static_cast<size_t>(y + 1) * stride_ + static_cast<size_t>(x + 1)];
    }

    enum RunKind : uint32_t { Clear = 0, Opaque = 1, Partial = 2 };
    struct Run {
        RunKind kind;
        int length;
    };
    // The runs of row y, left to right, covering the whole width.
    int runCount(int y) const { return static_cast<int>(rowRuns_[y + 1] - rowRuns_[y]); }
    Run run(int y, int i) const {
        const uint32_t r = runs_[rowRuns_[y] + static_cast<size_t>(i)];
        return {static_cast<RunKind>(r >> 30), static_cast<int>(r & 0x3fffffffu)};
    }

private:
    friend void drawPicture(const FrameView&, const PixelBox&, const Picture&, int, int, Tint,
                            const PixelBox*);
    friend void drawPictureScaled(const FrameView&, const PixelBox&, const Picture&, float, float, float,
                                  float, Tint, const PixelBox*);
    friend void drawPictureTransformed(const FrameView&, const PixelBox&, const Picture&, float, float, float,
                                       float, float, Tint, const PixelBox*);
    void findRuns(const uint8_t* rows, size_t pitch, bool premultiplied, bool bgra);
    void findCore();
    const uint32_t* rowAt(int y) const { return px_.data() + static_cast<size_t>(y + 1) * stride_ + 1; }

    int w_ = 0, h_ = 0, stride_ = 0;  // stride_: pixels from one row to the next (w + 2)
    bool opaque_ = false;
    PixelBox core_;
    std::vector<uint32_t> px_;
    std::vector<uint32_t> runs_;     // kind << 30 | length
    std::vector<uint32_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y] .. rowRuns_[y + 1])
};

// Blends a colour (straight alpha, bytes R, G, B, A) over a box of the frame,
// within the clip, leaving out what hidden covers (if given).
void blendFill(const FrameView& frame, const PixelBox& clip, const PixelBox& box, const uint8_t rgba[4],
               const PixelBox* hidden = nullptr);

// Draws a picture at its own size with its top-left pixel at (x, y), within the clip.
void drawPicture(const FrameView& frame, const PixelBox& clip, const Picture& pic, int x, int y, Tint tint,
                 const PixelBox* hidden = nullptr);

// Draws a picture stretched over the box x, y, w, h (frame pixels, top-left corner)
// without filtering: each frame pixel whose centre lies in the box shows the picture
// pixel under that centre. For a picture a little larger than drawn (one of the few
// sizes kept while its size changes), within the clip.
void drawPictureScaled(const FrameView& frame, const PixelBox& clip, const Picture& pic, float x, float y,
                       float w, float h, Tint tint, const PixelBox* hidden = nullptr);

// Draws a picture stretched over the box x, y, w, h (frame pixels, top-left corner,
// before turning) and turned about the box's centre by rotation degrees,
// counter-clockwise on screen; filtered, within the clip.
void drawPictureTransformed(const FrameView& frame, const PixelBox& clip, const Picture& pic, float x,
                            float y, float w, float h, float rotation, Tint tint,
                            const PixelBox* hidden = nullptr);

// A picture of what drawPictureTransformed puts over a clear frame for the same
// box and turn, made once so that a turn held over several frames is put down
// with drawPicture: drawn with its top-left pixel at (left, top), it gives the
// same pixels as that turned copy.
struct TurnedPicture {
    Picture picture;
    int left = 0, top = 0;
};
TurnedPicture turnPicture(const Picture& pic, float x, float y, float w, float h, float rotation);

}  // namespace platform
