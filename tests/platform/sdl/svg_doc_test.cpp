// SVG pictures: which leading rectangles the renderer paints itself, and that a
// picture made that way (whole or in columns) is nanosvg's own picture of the
// whole document.
#include "platform/sdl/svg_doc.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using platform::SvgDoc;
using platform::SvgPart;

namespace {

std::string readArt(const std::string& name) {
    std::ifstream in(std::string(OI_SOURCE_DIR) + "/assets/art/" + name + ".svg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// nanosvg's picture of the whole document at w by h, straight-alpha RGBA.
std::vector<uint8_t> nanosvgPicture(const SvgDoc& doc, int w, int h) {
    const std::string text = doc.sizedTo(w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    if (!s) return {};
    SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, out.data(),
                      w * 4);
    SDL_FreeSurface(s);
    return out;
}

// The picture as the renderer makes it, in `columns` bands side by side.
std::vector<uint8_t> ourPicture(const SvgDoc& doc, int w, int h, int columns) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0);
    for (int c = 0; c < columns; ++c) {
        const int x0 = w * c / columns, x1 = w * (c + 1) / columns;
        if (!platform::rasteriseSvg(doc, w, h, x0, x1 - x0, out.data() + static_cast<size_t>(x0) * 4, w * 4))
            return {};
    }
    return out;
}

struct Difference {
    int most = 0;          // the largest difference of a channel, 0..255
    double over4 = 0;      // the share of pixels with a channel more than 4 apart
    double meanAlpha = 0;  // of the first picture, 0..255
};

Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    size_t off = 0;
    double alpha = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int most = 0;
        // Colour only counts where the pixel shows.
        const bool shows = a[i + 3] > 8 || b[i + 3] > 8;
        for (int c = 0; c < 4; ++c)
            if (c == 3 || shows) most = std::max(most, std::abs(a[i + c] - b[i + c]));
        d.most = std::max(d.most, most);
        if (most > 4) ++off;
        alpha += a[i + 3];
    }
    d.over4 = static_cast<double>(off) / static_cast<double>(a.size() / 4);
    d.meanAlpha = alpha / static_cast<double>(a.size() / 4);
    return d;
}

std::string svg(const std::string& body, const std::string& root = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"" + root + " viewBox=\"0 0 100 200\">" + body + "</svg>";
}

const char* kDefs =
    "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"200\" gradientUnits=\"userSpaceOnUse\">"
    "<stop offset=\"0\" stop-color=\"#102030\"/><stop offset=\"1\" stop-color=\"#F0E0D0\"/></linearGradient>"
    "<linearGradient id=\"t\" gradientTransform=\"rotate(10)\"><stop offset=\"0\" stop-color=\"#fff\"/>"
    "</linearGradient>"
    "<linearGradient id=\"faded\"><stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.5\"/>"
    "</linearGradient></defs>";

}  // namespace

TEST(SvgUnderlay, TakesOnlyLeadingTopLevelRectanglesItUnderstands) {
    struct Case {
        const char* what;
        std::string doc;
        size_t taken;
    };
    const std::string circle = "<circle cx=\"50\" cy=\"50\" r=\"20\" fill=\"#fff\"/>";
    const Case cases[] = {
        {"a colour and a gradient, after defs and a comment",
         svg(std::string(kDefs) +
             "<!-- sky --><rect x=\"0\" y=\"0\" width=\"100\" height=\"120\" fill=\"#8ED6F5\"/>"
             "<rect width=\"100\" height=\"200\" fill=\"url(#g)\"/>" +
             circle),
         2},
        {"only those before the first other shape",
         svg("<rect width=\"100\" height=\"200\" fill=\"#abc\"/>" + circle +
             "<rect width=\"100\" height=\"20\" fill=\"#abc\"/>"),
         1},
        {"rounded corners", svg("<rect width=\"100\" height=\"200\" rx=\"4\" fill=\"#abc\"/>"), 0},
        {"a stroke", svg("<rect width=\"100\" height=\"200\" fill=\"#abc\" stroke=\"#000\"/>"), 0},
        {"see-through", svg("<rect width=\"100\" height=\"200\" fill=\"#abc\" fill-opacity=\"0.5\"/>"), 0},
        {"a named colour", svg("<rect width=\"100\" height=\"200\" fill=\"red\"/>"), 0},
        {"no fill (black by default)", svg("<rect width=\"100\" height=\"200\"/>"), 0},
        {"inside a group", svg("<g><rect width=\"100\" height=\"200\" fill=\"#abc\"/></g>"), 0},
        {"a transformed gradient",
         svg(std::string(kDefs) + "<rect width=\"100\" height=\"200\" fill=\"url(#t)\"/>"), 0},
        {"a see-through stop",
         svg(std::string(kDefs) + "<rect width=\"100\" height=\"200\" fill=\"url(#faded)\"/>"), 0},
        {"a gradient not defined", svg("<rect width=\"100\" height=\"200\" fill=\"url(#nothing)\"/>"), 0},
        {"a root attribute painting inherits",
         svg("<rect width=\"100\" height=\"200\" fill=\"#abc\"/>", " fill-opacity=\"0.5\""), 0},
        {"no size", svg("<rect fill=\"#abc\"/>"), 0},
    };
    for (const Case& c : cases) {
        const SvgDoc d = SvgDoc::parse(c.doc);
        EXPECT_EQ(d.underlay.rects.size(), c.taken) << c.what;
        if (c.taken == 0) continue;
        // What is taken is gone from what nanosvg gets; everything else is there.
        const std::string rest = d.columnOf(100, 200, 0, 100);
        EXPECT_EQ(rest.find("#8ED6F5"), std::string::npos) << c.what;
        EXPECT_NE(rest.find("<circle"), std::string::npos) << c.what;
        EXPECT_NE(rest.find("</svg>"), std::string::npos) << c.what;
    }
}

TEST(SvgUnderlay, BoundingBoxGradientsAreLaidOverTheirRectangle) {
    const SvgDoc d = SvgDoc::parse(
        svg("<defs><linearGradient id=\"b\" x2=\"50%\"><stop offset=\"20%\" stop-color=\"#000000\"/>"
            "<stop offset=\"0.1\" stop-color=\"#ffffff\"/></linearGradient></defs>"
            "<rect x=\"10\" y=\"20\" width=\"60\" height=\"40\" fill=\"url(#b)\"/>"));
    ASSERT_EQ(d.underlay.rects.size(), 1u);
    const auto& r = d.underlay.rects[0];
    EXPECT_FLOAT_EQ(r.x1, 10);
    EXPECT_FLOAT_EQ(r.x2, 40);
    EXPECT_FLOAT_EQ(r.y1, 20);
    EXPECT_FLOAT_EQ(r.y2, 20);
    ASSERT_EQ(r.stops.size(), 2u);
    // A stop before the one before it moves up to it.
    EXPECT_FLOAT_EQ(r.stops[1].offset, 0.2f);
}

// The game's own backgrounds and a few harder pictures, at the sizes a phone and
// the desktop window draw them and at odd sizes where edges fall inside pixels;
// whole and in columns as the renderer splits them.
TEST(SvgUnderlay, PicturesMatchNanosvgsOwn) {
    const std::string harder[] = {
        // A gradient at a slant, edges between pixels, half the picture left clear.
        svg("<defs><linearGradient id=\"s\" x1=\"0\" y1=\"0\" x2=\"100\" y2=\"150\" "
            "gradientUnits=\"userSpaceOnUse\">"
            "<stop offset=\"0.2\" stop-color=\"#204080\"/><stop offset=\"0.7\" stop-color=\"#ffcc00\"/>"
            "</linearGradient></defs>"
            "<rect x=\"3.3\" y=\"7.7\" width=\"60.4\" height=\"120.9\" fill=\"url(#s)\"/>"
            "<rect x=\"40.5\" y=\"100.25\" width=\"50\" height=\"80\" fill=\"#3c9\"/>"
            "<circle cx=\"50\" cy=\"100\" r=\"30\" fill=\"#E8F7FF\" fill-opacity=\"0.5\"/>"),
        // A view box not at the origin, a gradient across it.
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-20 40 100 200\"><defs><linearGradient id=\"a\" "
        "x1=\"-20\" y1=\"0\" x2=\"80\" y2=\"0\" gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" "
        "stop-color=\"#000000\"/><stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient></defs>"
        "<rect x=\"-20\" y=\"40\" width=\"100\" height=\"200\" fill=\"url(#a)\"/><rect x=\"-20\" y=\"40\" "
        "width=\"60\" height=\"100\" fill=\"#C98A4B\"/><ellipse cx=\"10\" cy=\"120\" rx=\"30\" ry=\"9\" "
        "fill=\"#3B2412\"/></svg>",
    };
    struct Picture {
        std::string name, text;
    };
    std::vector<Picture> pictures;
    // Backgrounds with an underlay, and large pictures whose columns leave out
    // what cannot reach them.
    for (const char* art : {"bg_level", "bg_sea", "map_bg", "splash_bg", "raft", "deck_bg", "map_header",
                            "sunken_ship", "pirate"})
        pictures.push_back({art, readArt(art)});
    pictures.push_back({"slanted", harder[0]});
    pictures.push_back({"offset view box", harder[1]});
    const struct { int w, h, columns; } sizes[] = {{1080, 1920, 6}, {540, 960, 1}, {333, 601, 3}};
    for (const Picture& p : pictures) {
        const SvgDoc doc = SvgDoc::parse(p.text);
        for (const auto& s : sizes) {
            const int h = static_cast<int>(s.w / doc.aspect + 0.5f);
            const auto want = nanosvgPicture(doc, s.w, h);
            const auto got = ourPicture(doc, s.w, h, s.columns);
            ASSERT_FALSE(want.empty()) << p.name;
            ASSERT_EQ(got.size(), want.size()) << p.name;
            const Difference d = compare(want, got);
            // Same to the eye: nanosvg's gradients step in 256ths and it covers a
            // pixel an edge crosses in fifths of a row, so only pixels along edges
            // that fall inside them differ by more than a few levels (and, in
            // columns, a few where a sloped edge crosses a seam).
            EXPECT_LE(d.over4, 0.005) << p.name << " at " << s.w << "x" << h << " (most " << d.most << ")";
            EXPECT_LE(d.most, 40) << p.name << " at " << s.w << "x" << h;
            EXPECT_GT(d.meanAlpha, 60) << p.name << ": the picture came out clear";
        }
    }
}

// How far across each top-level part can paint, or that it cannot be told.
TEST(SvgParts, EachTopLevelElementsReachAcross) {
    struct Case {
        const char* what;
        std::string element;
        bool bounded;
        float x0 = 0, x1 = 0;  // with the stroke's allowance: twice its width (1 unless set)
    };
    const Case cases[] = {
        {"a rectangle", "<rect x=\"10\" y=\"5\" width=\"30\" height=\"9\" fill=\"#fff\"/>", true, 8, 42},
        {"a circle, stroked", "<circle cx=\"50\" cy=\"9\" r=\"5\" stroke=\"#000\" stroke-width=\"4\"/>", true,
         37, 63},
        {"a path of relative lines and curves",
         "<path d=\"M10 10 h20 v5 l-5 5 q10 0 10 10 c0 5 -40 5 -40 0 z\"/>", true, -7, 37},
        {"a smooth curve mirrors its last control point",
         "<path d=\"M50 0 C60 0 70 0 70 10 S 90 20 60 20\"/>", true, 48, 92},
        {"an arc reaches its radius past its ends", "<path d=\"M40 0 A10 10 0 0 1 60 0\"/>", true, -2, 102},
        {"an arc's flags may run together", "<path d=\"M40 0 a10 10 0 0120 0\"/>", true, -2, 102},
        {"a group of shapes with its stroke",
         "<g stroke=\"#000\" stroke-width=\"3\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/>"
         "<!-- and --><ellipse cx=\"90\" cy=\"5\" rx=\"4\" ry=\"2\"/></g>",
         true, -6, 100},
        {"a transformed group", "<g transform=\"translate(100 0)\"><rect width=\"5\" height=\"5\"/></g>",
         false},
        {"a group in a group", "<g><g><rect width=\"5\" height=\"5\"/></g></g>", false},
        {"a style", "<rect width=\"5\" height=\"5\" style=\"stroke-width:40\"/>", false},
        {"text", "<text x=\"5\" y=\"5\">1</text>", false},
        {"a path it cannot read", "<path d=\"M0 0 L 5\"/>", false},
        {"sizes with units", "<rect x=\"1em\" width=\"5\" height=\"5\"/>", false},
    };
    for (const Case& c : cases) {
        const std::string doc = svg("<defs><linearGradient id=\"g\"/></defs><!-- art -->" + c.element);
        const SvgDoc d = SvgDoc::parse(doc);
        ASSERT_EQ(d.parts.size(), 1u) << c.what;
        const SvgPart& p = d.parts[0];
        EXPECT_EQ(doc.substr(p.begin, p.end - p.begin), c.element) << c.what;
        EXPECT_EQ(p.bounded, c.bounded) << c.what;
        if (!c.bounded || !p.bounded) continue;
        EXPECT_NEAR(p.x0, c.x0, 1e-3) << c.what;
        EXPECT_NEAR(p.x1, c.x1, 1e-3) << c.what;
    }
}

// A column leaves out only what lies wholly outside it (and a pixel to spare).
TEST(SvgParts, AColumnKeepsWhatReachesIt) {
    const SvgDoc d = SvgDoc::parse(
        svg("<rect x=\"0\" y=\"0\" width=\"100\" height=\"200\" fill=\"#123456\"/>"
            "<circle id=\"left\" cx=\"10\" cy=\"50\" r=\"8\" fill=\"#fff\"/>"
            "<circle id=\"right\" cx=\"90\" cy=\"50\" r=\"8\" fill=\"#fff\"/>"
            "<g id=\"moved\" transform=\"translate(-80 0)\"><circle cx=\"90\" cy=\"9\" r=\"3\"/></g>"));
    // 100 user units over 200 pixels: the left half's columns reach x = 50.5.
    const std::string left = d.columnOf(200, 400, 0, 100), right = d.columnOf(200, 400, 100, 100);
    EXPECT_NE(left.find("id=\"left\""), std::string::npos);
    EXPECT_EQ(left.find("id=\"right\""), std::string::npos);
    EXPECT_EQ(right.find("id=\"left\""), std::string::npos);
    EXPECT_NE(right.find("id=\"right\""), std::string::npos);
    for (const std::string& col : {left, right}) {
        EXPECT_NE(col.find("id=\"moved\""), std::string::npos) << "a part it cannot place is always kept";
        EXPECT_EQ(col.find("#123456"), std::string::npos) << "the underlay is painted, not handed on";
        EXPECT_NE(col.find("</svg>"), std::string::npos);
    }
    // A shape just past the seam, within a pixel and its smoothing, stays.
    const SvgDoc edge = SvgDoc::parse(svg("<circle cx=\"55\" cy=\"5\" r=\"3\" fill=\"#fff\"/>"));
    EXPECT_NE(edge.columnOf(200, 400, 0, 100).find("<circle"), std::string::npos);
    EXPECT_EQ(edge.columnOf(200, 400, 0, 97).find("<circle"), std::string::npos);
}

// Over an underlay, the rest is rasterised in bands of rows that hold its parts
// whole: apart when far apart, one when close, every row when a part cannot be placed.
TEST(SvgParts, TheRestIsDrawnInBandsThatHoldItsPartsWhole) {
    using Bands = std::vector<std::pair<int, int>>;
    const std::string sky = "<rect width=\"100\" height=\"200\" fill=\"#8ED6F5\"/>";
    const auto bands = [&](const std::string& rest, int x0 = 0, int cols = 100) {
        return SvgDoc::parse(svg(sky + rest)).bandsOf(100, 200, x0, cols);
    };
    const std::string high =
        "<circle cx=\"20\" cy=\"20\" r=\"5\" fill=\"#fff\"/>";  // y 13..27 with its allowance
    const std::string low = "<circle cx=\"80\" cy=\"150\" r=\"5\" fill=\"#fff\"/>";
    EXPECT_EQ(bands(""), Bands{}) << "the underlay alone";
    EXPECT_EQ(bands(high + low), (Bands{{12, 28}, {142, 158}}));
    EXPECT_EQ(bands(high + low, 0, 50), (Bands{{12, 28}})) << "what the columns hold only";
    EXPECT_EQ(bands(high + "<circle cx=\"20\" cy=\"60\" r=\"5\" fill=\"#fff\"/>"), (Bands{{12, 68}}))
        << "close together: one band";
    EXPECT_EQ(bands(high + "<text x=\"5\" y=\"190\">1</text>"), (Bands{{0, 200}}));
}
