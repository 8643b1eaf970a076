#include "render/svg_underlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "render/svg_parts.h"

namespace platform {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A plain number: digits, sign, point, exponent; nothing after it.
std::optional<float> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str()) return std::nullopt;
    while (*end && isSpace(*end)) ++end;
    if (*end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number or a percentage, as a fraction of `whole` for the latter.
std::optional<float> numberOrPercent(const std::string& s, float whole) {
    if (!s.empty() && s.back() == '%') {
        const auto v = number(s.substr(0, s.size() - 1));
        if (!v) return std::nullopt;
        return *v / 100.0f * whole;
    }
    return number(s);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// #rgb or #rrggbb.
bool colour(const std::string& s, uint8_t rgb[3]) {
    if (s.size() != 4 && s.size() != 7) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (hexDigit(s[i]) < 0) return false;
    for (int c = 0; c < 3; ++c)
        rgb[c] = s.size() == 4 ? static_cast<uint8_t>(hexDigit(s[1 + c]) * 17)
                               : static_cast<uint8_t>(hexDigit(s[1 + 2 * c]) * 16 + hexDigit(s[2 + 2 * c]));
    return true;
}

// The linear gradient with this id, laid over `r` (its box for objectBoundingBox
// units); false when it uses anything not understood here.
bool linearGradient(const std::string& doc, const std::string& id, SvgUnderlay::Rect& r) {
    size_t at = 0;
    std::optional<SvgTag> open;
    while ((at = doc.find("<linearGradient", at)) != std::string::npos) {
        open = readSvgTag(doc, at);
        if (open && open->name == "linearGradient" && open->attr("id") && *open->attr("id") == id) break;
        open.reset();
        ++at;
    }
    if (!open || open->selfClosing) return false;
    bool userSpace = false;
    const std::string* coords[4] = {};
    for (const auto& [key, value] : open->attrs) {
        if (key == "id") continue;
        if (key == "x1")
            coords[0] = &value;
        else if (key == "y1")
            coords[1] = &value;
        else if (key == "x2")
            coords[2] = &value;
        else if (key == "y2")
            coords[3] = &value;
        else if (key == "gradientUnits" && (value == "userSpaceOnUse" || value == "objectBoundingBox"))
            userSpace = value == "userSpaceOnUse";
        else if (key == "spreadMethod" && value == "pad")
            continue;
        else
            return false;  // a transform, a template, another spread
    }
    // Defaults: from the box's left edge to its right edge.
    const float defaults[4] = {0, 0, 1, 0};
    float c[4];
    for (int i = 0; i < 4; ++i) {
        if (!coords[i]) {
            c[i] = defaults[i];
            continue;
        }
        const auto v = numberOrPercent(*coords[i], 1.0f);
        if (!v) return false;
        c[i] = *v;
    }
    if (userSpace) {
        r.x1 = c[0], r.y1 = c[1], r.x2 = c[2], r.y2 = c[3];
    } else {
        r.x1 = r.x + c[0] * r.w, r.y1 = r.y + c[1] * r.h;
        r.x2 = r.x + c[2] * r.w, r.y2 = r.y + c[3] * r.h;
    }
    // The stops, up to </linearGradient>.
    size_t i = open->end;
    for (;;) {
        const auto t = nextSvgTag(doc, i);
        if (!t) return false;
        if (t->closing && t->name == "linearGradient") break;
        if (t->name != "stop" || !t->selfClosing) return false;
        SvgUnderlay::Stop s;
        bool haveColour = false;
        for (const auto& [key, value] : t->attrs) {
            if (key == "offset") {
                const auto v = numberOrPercent(value, 1.0f);
                if (!v) return false;
                s.offset = std::clamp(*v, 0.0f, 1.0f);
            } else if (key == "stop-color") {
                if (!colour(value, s.rgb)) return false;
                haveColour = true;
            } else if (key == "stop-opacity") {
                const auto v = number(value);
                if (!v || *v < 1.0f) return false;
            } else {
                return false;
            }
        }
        if (!haveColour) return false;
        if (!r.stops.empty()) s.offset = std::max(s.offset, r.stops.back().offset);
        r.stops.push_back(s);
        i = t->end;
    }
    if (r.stops.empty()) return false;
    // A gradient of no length paints its last stop (as nanosvg does).
    if (r.stops.size() == 1 || (r.x1 == r.x2 && r.y1 == r.y2)) r.stops = {r.stops.back()};
    return true;
}

// A top-level <rect/> as an underlay rectangle, if it is one.
bool underlayRect(const std::string& doc, const SvgTag& t, SvgUnderlay::Rect& r) {
    if (t.name != "rect" || !t.selfClosing) return false;
    std::optional<float> v[4];
    const std::string* fill = nullptr;
    for (const auto& [key, value] : t.attrs) {
        if (key == "x")
            v[0] = number(value);
        else if (key == "y")
            v[1] = number(value);
        else if (key == "width")
            v[2] = number(value);
        else if (key == "height")
            v[3] = number(value);
        else if (key == "fill")
            fill = &value;
        else if (key != "id")
            return false;  // rounded corners, a stroke, opacity, a transform, a style
    }
    if (!v[0]) v[0] = 0.0f;
    if (!v[1]) v[1] = 0.0f;
    if (!v[2] || !v[3] || !fill || *v[2] <= 0 || *v[3] <= 0) return false;
    r.x = *v[0], r.y = *v[1], r.w = *v[2], r.h = *v[3];
    if (fill->rfind("url(#", 0) == 0 && fill->back() == ')')
        return linearGradient(doc, fill->substr(5, fill->size() - 6), r);
    SvgUnderlay::Stop s;
    if (!colour(*fill, s.rgb)) return false;
    r.stops = {s};
    return true;
}

// Straight-alpha source over destination, one pixel.
inline void over(const uint8_t* s, uint8_t* d, unsigned sa) {
    if (sa == 0) return;
    if (sa == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        return;
    }
    const unsigned da = d[3];
    if (da == 255) {
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * sa + d[c] * (255 - sa) + 127) / 255);
        return;
    }
    // Both in part: premultiply, add, divide back out.
    const unsigned keep = da * (255 - sa);  // destination's weight, in 255ths squared
    const unsigned outA = sa * 255 + keep;  // also in 255ths squared
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>((s[c] * sa * 255u + d[c] * keep + outA / 2) / outA);
    d[3] = static_cast<uint8_t>((outA + 127) / 255);
}

// The colour of a gradient at t (0..1 along it, clamped): straight RGB.
void colourAt(const std::vector<SvgUnderlay::Stop>& stops, float t, uint8_t rgb[3]) {
    if (t <= stops.front().offset) {
        std::memcpy(rgb, stops.front().rgb, 3);
        return;
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        const SvgUnderlay::Stop &a = stops[i - 1], &b = stops[i];
        if (t <= b.offset) {
            const float f = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1.0f;
            for (int c = 0; c < 3; ++c)
                rgb[c] = static_cast<uint8_t>(std::lround(a.rgb[c] + (b.rgb[c] - a.rgb[c]) * f));
            return;
        }
    }
    std::memcpy(rgb, stops.back().rgb, 3);
}

}  // namespace

SvgUnderlay findUnderlay(const std::string& doc, const std::vector<SvgPart>& parts) {
    SvgUnderlay u;
    for (const SvgPart& p : parts) {
        const auto t = readSvgTag(doc, p.begin);
        SvgUnderlay::Rect r;
        if (!t || !underlayRect(doc, *t, r)) break;
        u.rects.push_back(std::move(r));
    }
    return u;
}

void paintUnderlay(const SvgUnderlay& u, const SvgMapping& m, int x0, int cols, uint8_t* out, int pitch) {
    if (m.w <= 0 || m.h <= 0 || m.box[2] <= 0 || m.box[3] <= 0 || cols <= 0) return;
    const double sx = m.w / static_cast<double>(m.box[2]), sy = m.h / static_cast<double>(m.box[3]);
    std::vector<float> cover(static_cast<size_t>(cols));
    std::vector<uint32_t> line;  // one row's colours, RGBA in memory order
    for (const SvgUnderlay::Rect& r : u.rects) {
        // The rectangle in the picture's pixels, and the columns and rows it touches.
        const double px0 = (r.x - m.box[0]) * sx, px1 = (r.x + r.w - m.box[0]) * sx;
        const double py0 = (r.y - m.box[1]) * sy, py1 = (r.y + r.h - m.box[1]) * sy;
        const int c0 = std::max(x0, static_cast<int>(std::floor(px0)));
        const int c1 = std::min(x0 + cols, static_cast<int>(std::ceil(px1)));
        const int r0 = std::max(0, static_cast<int>(std::floor(py0)));
        const int r1 = std::min(m.h, static_cast<int>(std::ceil(py1)));
        if (c0 >= c1 || r0 >= r1) continue;
        // How much of each column's width the rectangle covers; the columns it
        // covers wholly are [full0, full1).
        int full0 = c1, full1 = c0;
        for (int c = c0; c < c1; ++c) {
            const float f = static_cast<float>(
                std::clamp(std::min<double>(c + 1, px1) - std::max<double>(c, px0), 0.0, 1.0));
            cover[static_cast<size_t>(c - x0)] = f;
            if (f >= 1.0f) full0 = std::min(full0, c), full1 = c + 1;
        }
        // Each row's colours: one per row (flat, or a gradient down the picture), one
        // per column (a gradient across it) or, for a slanted gradient, per pixel.
        const bool flat = r.stops.size() == 1;
        const double dx = flat ? 0 : r.x2 - r.x1, dy = flat ? 0 : r.y2 - r.y1, len2 = dx * dx + dy * dy;
        const auto colourOf = [&](double ux, double uy, uint8_t* px) {
            px[3] = 255;
            if (flat)
                std::memcpy(px, r.stops[0].rgb, 3);
            else
                colourAt(r.stops, static_cast<float>(((ux - r.x1) * dx + (uy - r.y1) * dy) / len2), px);
        };
        const auto userX = [&](int c) { return (c + 0.5) / sx + m.box[0]; };
        const size_t n = static_cast<size_t>(c1 - c0);
        line.resize(n);
        if (!flat && dy == 0)
            for (int c = c0; c < c1; ++c) colourOf(userX(c), 0, reinterpret_cast<uint8_t*>(&line[c - c0]));
        for (int y = r0; y < r1; ++y) {
            const float rowCover = static_cast<float>(
                std::clamp(std::min<double>(y + 1, py1) - std::max<double>(y, py0), 0.0, 1.0));
            const double uy = (y + 0.5) / sy + m.box[1];
            if (flat || dx == 0) {
                uint32_t word;
                colourOf(0, uy, reinterpret_cast<uint8_t*>(&word));
                std::fill(line.begin(), line.end(), word);
            } else if (dy != 0) {
                for (int c = c0; c < c1; ++c)
                    colourOf(userX(c), uy, reinterpret_cast<uint8_t*>(&line[c - c0]));
            }
            uint8_t* dst = out + static_cast<size_t>(y) * pitch + static_cast<size_t>(c0 - x0) * 4;
            const auto blend = [&](int c) {
                const float a = cover[static_cast<size_t>(c - x0)] * rowCover;
                over(reinterpret_cast<const uint8_t*>(&line[c - c0]), dst + static_cast<size_t>(c - c0) * 4,
                     static_cast<unsigned>(std::lround(a * 255.0f)));
            };
            if (rowCover >= 1.0f && full0 < full1) {
                // Wholly covered pixels take the colour as it is.
                for (int c = c0; c < full0; ++c) blend(c);
                std::memcpy(dst + static_cast<size_t>(full0 - c0) * 4, &line[full0 - c0],
                            static_cast<size_t>(full1 - full0) * 4);
                for (int c = full1; c < c1; ++c) blend(c);
            } else {
                for (int c = c0; c < c1; ++c) blend(c);
            }
        }
    }
}

void layOver(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcPitch;
        uint8_t* d = dst + static_cast<size_t>(y) * dstPitch;
        for (int x = 0; x < w; ++x, s += 4, d += 4) over(s, d, s[3]);
    }
}

}  // namespace platform
