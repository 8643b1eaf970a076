#include "platform/sdl/svg_doc.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace platform {

namespace {

// nanosvg's picture of a document at w by h pixels, in RGBA32; null when it
// cannot read the document.
SDL_Surface* nanosvgPicture(const std::string& doc, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (surf && (surf->w != w || surf->h != h)) {
        SDL_FreeSurface(surf);
        return nullptr;
    }
    if (surf && surf->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surf);
        surf = rgba;
    }
    return surf;
}

// Rasterises an SVG document of w by rows pixels into RGBA rows pitch bytes apart.
bool rasteriseInto(const std::string& doc, int w, int rows, uint8_t* out, int pitch) {
    SDL_Surface* surf = nanosvgPicture(doc, w, rows);
    if (!surf) return false;
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    static_cast<const uint8_t*>(surf->pixels) + static_cast<size_t>(y) * surf->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(surf);
    return true;
}

}  // namespace

SvgDoc SvgDoc::parse(std::string text) {
    SvgDoc d;
    d.original = std::move(text);
    d.hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char ch : d.original) d.hash = (d.hash ^ ch) * 1099511628211ull;
    const std::string& t = d.original;
    size_t open = t.find("<svg");
    while (open != std::string::npos && open + 4 < t.size() &&
           !std::isspace(static_cast<unsigned char>(t[open + 4])))
        open = t.find("<svg", open + 4);
    if (open == std::string::npos) return d;
    d.hasRoot = true;
    const size_t close = t.find('>', open);
    if (close == std::string::npos) return d;
    size_t end = close;
    if (end > open && t[end - 1] == '/') --end;
    // Attributes of the root tag: name="value" or name='value'.
    std::string width, height;
    size_t i = open + 4;
    while (i < end) {
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        const size_t nameStart = i;
        while (i < end && t[i] != '=' && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        const std::string attr = t.substr(nameStart, i - nameStart);
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (i >= end || t[i] != '=') break;
        ++i;
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (i >= end || (t[i] != '"' && t[i] != '\'')) return d;
        const char quote = t[i];
        const size_t valueEnd = t.find(quote, i + 1);
        if (valueEnd == std::string::npos || valueEnd > end) return d;
        const std::string value = t.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
        if (attr == "width") {
            width = value;
        } else if (attr == "height") {
            height = value;
        } else if (attr == "viewBox") {
            d.viewBox = value;
        } else if (attr != "preserveAspectRatio") {
            d.attrs += " " + attr + "=" + quote + value + quote;
        }
    }
    if (d.viewBox.empty()) {
        const double w = std::atof(width.c_str()), h = std::atof(height.c_str());
        if (!(w > 0 && h > 0)) return d;
        d.viewBox = "0 0 " + std::to_string(w) + " " + std::to_string(h);
    }
    std::string box = d.viewBox;
    std::replace(box.begin(), box.end(), ',', ' ');
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(box.c_str(), "%f %f %f %f", &bx, &by, &bw, &bh) == 4 && bw > 0 && bh > 0) {
        d.aspect = bw / bh;
        d.box[0] = bx;
        d.box[1] = by;
        d.box[2] = bw;
        d.box[3] = bh;
    }
    d.head = t.substr(0, open) + "<svg";
    d.tail = t.substr(end);
    d.sizable = true;
    return d;
}

std::string SvgDoc::sizedTo(int w, int h) const {
    if (!sizable) return original;
    return head + attrs + " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"" + viewBox + "\" preserveAspectRatio=\"none\"" + tail;
}

std::string SvgDoc::columnOf(int w, int h, int x0, int cols) const {
    if (!sizable || aspect <= 0) return sizedTo(w, h);
    // The view box cut to the columns.
    const double perColumn = static_cast<double>(box[2]) / w;
    char view[160];
    std::snprintf(view, sizeof view, "%.9g %.9g %.9g %.9g", static_cast<double>(box[0]) + perColumn * x0,
                  static_cast<double>(box[1]), perColumn * cols, static_cast<double>(box[3]));
    return head + attrs + " width=\"" + std::to_string(cols) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"" + view + "\" preserveAspectRatio=\"none\"" + tail;
}

bool rasteriseSvg(const SvgDoc& doc, int w, int rows, int x0, int cols, uint8_t* out, int pitch) {
    // nanosvg reads anything as a picture of no size, which SDL_image then refuses
    // without freeing it: what is plainly no SVG goes no further.
    if (!doc.hasRoot) {
        IMG_SetError("not an SVG picture: it has no <svg> element");
        return false;
    }
    return rasteriseInto(cols == w ? doc.sizedTo(w, rows) : doc.columnOf(w, rows, x0, cols), cols, rows, out,
                         pitch);
}

}  // namespace platform
