// SVG pictures: a picture made in columns is nanosvg's own picture of the whole
// document.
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

}  // namespace

// The game's own backgrounds and a few harder pictures, at the sizes a phone and
// the desktop window draw them and at odd sizes where edges fall inside pixels;
// whole and in columns as the renderer splits them.
TEST(SvgColumns, PicturesMatchNanosvgsOwn) {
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
    // Backgrounds and large pictures, drawn in columns.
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
