#include "render/frame_pixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Pixels are handled four bytes at a time as one 32-bit number, R in its low byte.
static_assert(std::endian::native == std::endian::little, "frame pixels are packed low byte first");

constexpr uint32_t kLanes = 0x00ff00ffu;  // R and B (or, shifted, G and A), 16 bits each
constexpr uint32_t kHalf = 0x00800080u;

uint32_t alphaOf(uint32_t p) { return p >> 24; }

// v / 255, rounded, for v up to 255 * 255.
uint32_t div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Every channel of p times f / 255, rounded (f from 0 to 255).
uint32_t scale(uint32_t p, uint32_t f) {
    uint32_t rb = (p & kLanes) * f + kHalf;
    uint32_t ga = ((p >> 8) & kLanes) * f + kHalf;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
    return rb | ga;
}

// Premultiplied s over d. No channel passes 255: each of s is at most its alpha.
uint32_t over(uint32_t s, uint32_t d) { return s + scale(d, 255 - alphaOf(s)); }

// a + (b - a) * f / 256 in every channel, rounded (f from 0 to 255).
uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f + kHalf) >> 8) & kLanes;
    const uint32_t ga = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f + kHalf) & ~kLanes;
    return rb | ga;
}

uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// How a tint changes a premultiplied pixel: not at all, by one factor in every
// channel (a fade), or a factor per channel.
struct TintFactors {
    enum Kind { None, Uniform, PerChannel } kind = None;
    uint32_t m[4] = {255, 255, 255, 255};
    explicit TintFactors(Tint t) {
        if (t.plain()) return;
        m[3] = t.a;
        m[0] = div255(t.r * t.a);
        m[1] = div255(t.g * t.a);
        m[2] = div255(t.b * t.a);
        kind = (t.r & t.g & t.b) == 255 ? Uniform : PerChannel;
    }
    uint32_t apply(uint32_t p) const {
        if (kind == Uniform) return scale(p, m[3]);
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= div255(((p >> (8 * c)) & 255) * m[c]) << (8 * c);
        return out;
    }
};

// A premultiplied pixel over the frame's pixel at d.
void put(uint8_t* d, uint32_t s) {
    const uint32_t a = alphaOf(s);
    if (a == 255)
        store(d, s);
    else if (a != 0)
        store(d, over(s, load(d)));
}

void blendRow(uint8_t* __restrict d, const uint32_t* __restrict s, int n) {
    for (int i = 0; i < n; ++i) store(d + 4 * i, over(s[i], load(d + 4 * i)));
}

void blendRowFaded(uint8_t* __restrict d, const uint32_t* __restrict s, int n, uint32_t f) {
    for (int i = 0; i < n; ++i) store(d + 4 * i, over(scale(s[i], f), load(d + 4 * i)));
}

void blendRowTinted(uint8_t* __restrict d, const uint32_t* __restrict s, int n, const TintFactors& t) {
    for (int i = 0; i < n; ++i) store(d + 4 * i, over(t.apply(s[i]), load(d + 4 * i)));
}

// ink (premultiplied, a pattern of 16 pixels) + frame * keep / 255 over n pixels,
// a byte at a time so that it vectorises whatever the compiler.
void fillRow(uint8_t* __restrict d, int n, const uint8_t (&pattern)[64], uint16_t keep) {
    const int bytes = n * 4;
    int i = 0;
    for (; i + 64 <= bytes; i += 64)
        for (int j = 0; j < 64; ++j) {
            const uint16_t v = static_cast<uint16_t>(static_cast<uint16_t>(d[i + j]) * keep + 128u);
            d[i + j] = static_cast<uint8_t>(pattern[j] + static_cast<uint8_t>((v + (v >> 8)) >> 8));
        }
    for (; i < bytes; ++i) d[i] = static_cast<uint8_t>(pattern[i & 63] + div255(d[i] * keep));
}

// Calls shown(a, b) for the one or two stretches of columns a <= x < b of row y,
// within x0 <= x < x1, that the hidden box leaves.
template <class F>
void eachShownSpan(int y, int x0, int x1, const PixelBox* hidden, F&& shown) {
    if (!hidden || y < hidden->y0 || y >= hidden->y1 || hidden->x0 >= x1 || hidden->x1 <= x0) {
        shown(x0, x1);
        return;
    }
    if (hidden->x0 > x0) shown(x0, hidden->x0);
    if (hidden->x1 < x1) shown(hidden->x1, x1);
}

// Straight-alpha RGBA bytes to premultiplied pixels.
void premultiplyRow(uint32_t* __restrict out, const uint8_t* __restrict in, int n) {
    for (int x = 0; x < n; ++x) {
        const uint32_t p = load(in + 4 * static_cast<size_t>(x));
        out[x] = (scale(p, p >> 24) & 0x00ffffffu) | (p & 0xff000000u);
    }
}

// The first and third bytes of every pixel swapped: R, G, B, A to B, G, R, A.
void swapRedBlue(uint32_t* __restrict px, int n) {
    for (int x = 0; x < n; ++x) {
        const uint32_t p = px[x];
        px[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
}

// The clip cut to the frame.
PixelBox within(const FrameView& f, const PixelBox& clip) {
    return {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, f.w), std::min(clip.y1, f.h)};
}

}  // namespace

Picture::Picture(const uint8_t* rgba, int w, int h, int pitch, bool bgra)
    : w_(std::max(w, 0)), h_(std::max(h, 0)) {
    findRuns(rgba, static_cast<size_t>(pitch), false, bgra);
}

Picture Picture::premultiplied(const uint32_t* px, int w, int h) {
    Picture p;
    p.w_ = std::max(w, 0);
    p.h_ = std::max(h, 0);
    p.findRuns(reinterpret_cast<const uint8_t*>(px), static_cast<size_t>(p.w_) * 4, true, false);
    return p;
}

void Picture::findRuns(const uint8_t* rows, size_t pitch, bool premultiplied, bool bgra) {
    stride_ = w_ + 2;
    px_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(h_ + 2), 0);
    rowRuns_.reserve(static_cast<size_t>(h_) + 1);
    runs_.reserve(static_cast<size_t>(h_) * 4);  // most rows: clear, partly covered, opaque, ...
    opaque_ = w_ > 0 && h_ > 0;
    // Opaque or clear stretches shorter than this are blended with their partly
    // covered neighbours (which gives the same pixels) rather than kept as runs.
    constexpr int kShortest = 8;
    std::vector<uint32_t> raw;
    for (int y = 0; y < h_; ++y) {
        rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint8_t* in = rows + static_cast<size_t>(y) * pitch;
        uint32_t* out = px_.data() + static_cast<size_t>(y + 1) * stride_ + 1;
        if (premultiplied) {
            std::memcpy(out, in, static_cast<size_t>(w_) * 4);
        } else {
            premultiplyRow(out, in, w_);
            if (bgra) swapRedBlue(out, w_);
        }
        raw.clear();
        for (int x = 0; x < w_;) {
            const uint32_t a = alphaOf(out[x]);
            const uint32_t kind = a == 0 ? Clear : a == 255 ? Opaque : Partial;
            int end = x + 1;
            if (kind == Partial) {
                while (end < w_ && alphaOf(out[end]) - 1u < 254u) ++end;
            } else {
                while (end < w_ && alphaOf(out[end]) == a) ++end;
            }
            if (kind != Opaque) opaque_ = false;
            raw.push_back(kind << 30 | static_cast<uint32_t>(end - x));
            x = end;
        }
        for (uint32_t r : raw) {
            const bool tooShort = static_cast<int>(r & 0x3fffffffu) < kShortest && raw.size() > 1;
            const uint32_t kind = tooShort ? static_cast<uint32_t>(Partial) : r >> 30;
            const uint32_t len = r & 0x3fffffffu;
            if (rowRuns_.back() < runs_.size() && (runs_.back() >> 30) == kind)
                runs_.back() += len;
            else
                runs_.push_back(kind << 30 | len);
        }
    }
    rowRuns_.push_back(static_cast<uint32_t>(runs_.size()));
    findCore();
}

// The opaque run through the middle of the middle row, then the rows above and
// below whose opaque runs reach across all of it.
void Picture::findCore() {
    const auto opaqueRunAt = [&](int y, int x, int& a, int& b) {
        int at = 0;
        for (int i = 0, n = runCount(y); i < n; ++i) {
            const Run r = run(y, i);
            if (x < at + r.length) {
                a = at;
                b = at + r.length;
                return r.kind == Opaque;
            }
            at += r.length;
        }
        return false;
    };
    core_ = {};
    if (w_ < 1 || h_ < 1) return;
    const int xm = w_ / 2, ym = h_ / 2;
    int a = 0, b = 0;
    if (!opaqueRunAt(ym, xm, a, b)) return;
    const auto spans = [&](int y) {
        int ra = 0, rb = 0;
        return opaqueRunAt(y, xm, ra, rb) && ra <= a && rb >= b;
    };
    int top = ym, bottom = ym + 1;
    while (top > 0 && spans(top - 1)) --top;
    while (bottom < h_ && spans(bottom)) ++bottom;
    core_ = {a, top, b, bottom};
}

PixelBox opaqueCoreOf(const uint8_t* rgba, int w, int h, size_t pitch) {
    if (w < 1 || h < 1) return {};
    const auto alpha = [&](int x, int y) {
        return rgba[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4 + 3];
    };
    const int xm = w / 2, ym = h / 2;
    if (alpha(xm, ym) != 255) return {};
    int a = xm, b = xm + 1;
    while (a > 0 && alpha(a - 1, ym) == 255) --a;
    while (b < w && alpha(b, ym) == 255) ++b;
    const auto spans = [&](int y) {
        for (int x = a; x < b; ++x)
            if (alpha(x, y) != 255) return false;
        return true;
    };
    int top = ym, bottom = ym + 1;
    while (top > 0 && spans(top - 1)) --top;
    while (bottom < h && spans(bottom)) ++bottom;
    return {a, top, b, bottom};
}

void blendFill(const FrameView& frame, const PixelBox& clip, const PixelBox& box, const uint8_t rgba[4],
               const PixelBox* hidden) {
    const PixelBox c = within(frame, clip);
    const int x0 = std::max(c.x0, box.x0), x1 = std::min(c.x1, box.x1);
    const int y0 = std::max(c.y0, box.y0), y1 = std::min(c.y1, box.y1);
    const uint32_t a = rgba[3];
    if (x0 >= x1 || y0 >= y1 || a == 0) return;
    uint8_t pattern[64];
    for (int i = 0; i < 64; ++i)
        pattern[i] = static_cast<uint8_t>((i & 3) == 3 ? a : div255(rgba[i & 3] * a));
    const uint16_t keep = static_cast<uint16_t>(255 - a);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitch;
        eachShownSpan(y, x0, x1, hidden, [&](int a, int b) {
            uint8_t* d = row + static_cast<size_t>(a) * 4;
            if (keep == 0) {
                // Opaque: the pixel stored whole, which vectorises into wide stores.
                uint32_t px;
                std::memcpy(&px, pattern, 4);
                for (int i = 0; i < b - a; ++i) store(d + 4 * i, px);
            } else {
                fillRow(d, b - a, pattern, keep);
            }
        });
    }
}

void drawPicture(const FrameView& frame, const PixelBox& clip, const Picture& pic, int x, int y, Tint tint,
                 const PixelBox* hidden) {
    if (tint.a == 0) return;
    const PixelBox c = within(frame, clip);
    // The picture's columns and rows that show.
    const int u0 = std::max(c.x0 - x, 0), u1 = std::min(c.x1 - x, pic.w_);
    const int v0 = std::max(c.y0 - y, 0), v1 = std::min(c.y1 - y, pic.h_);
    if (u0 >= u1 || v0 >= v1) return;
    const TintFactors t(tint);
    for (int v = v0; v < v1; ++v) {
        const uint32_t* src = pic.rowAt(v);
        // Row v of the frame, at column x + u0 (which lies inside it) and on.
        uint8_t* shown =
            frame.pixels + static_cast<size_t>(y + v) * frame.pitch + static_cast<size_t>(x + u0) * 4;
        eachShownSpan(y + v, x + u0, x + u1, hidden, [&](int fa, int fb) {
            const int s0 = fa - x, s1 = fb - x;  // the picture's columns
            int at = 0;
            for (int i = 0, n = pic.runCount(v); i < n && at < s1; ++i) {
                const Picture::Run r = pic.run(v, i);
                const int a = std::max(at, s0), b = std::min(at + r.length, s1);
                at += r.length;
                if (a >= b || r.kind == Picture::Clear) continue;
                uint8_t* d = shown + static_cast<size_t>(a - u0) * 4;
                if (t.kind == TintFactors::None && r.kind == Picture::Opaque)
                    std::memcpy(d, src + a, static_cast<size_t>(b - a) * 4);
                else if (t.kind == TintFactors::None)
                    blendRow(d, src + a, b - a);
                else if (t.kind == TintFactors::Uniform)
                    blendRowFaded(d, src + a, b - a, t.m[3]);
                else
                    blendRowTinted(d, src + a, b - a, t);
            }
        });
    }
}

void drawPictureScaled(const FrameView& frame, const PixelBox& clip, const Picture& pic, float x, float y,
                       float w, float h, Tint tint, const PixelBox* hidden) {
    if (tint.a == 0 || pic.w_ < 1 || pic.h_ < 1 || !(w > 0) || !(h > 0)) return;
    const PixelBox c = within(frame, clip);
    // Pixels whose centres lie inside the box; each column's picture column is
    // counted from the box's first, so a clip that cuts the box changes none of them.
    const int xs = static_cast<int>(std::ceil(x - 0.5f));
    const int x0 = std::max(c.x0, xs);
    const int x1 = std::min(c.x1, static_cast<int>(std::ceil(x + w - 0.5f)));
    const int y0 = std::max(c.y0, static_cast<int>(std::ceil(y - 0.5f)));
    const int y1 = std::min(c.y1, static_cast<int>(std::ceil(y + h - 0.5f)));
    if (x0 >= x1 || y0 >= y1) return;
    const int pw = pic.w_, ph = pic.h_;
    const double su = static_cast<double>(pw) / w, sv = static_cast<double>(ph) / h;
    // 16.16 fixed point from the box's first column, never below 0: every centre lies right of x.
    const int64_t dU = std::llround(su * 65536.0), Us = std::llround((xs + 0.5 - x) * su * 65536.0);
    const int64_t U0 = Us + (x0 - xs) * dU;
    const TintFactors t(tint);
    for (int py = y0; py < y1; ++py) {
        const int sy = std::clamp(static_cast<int>(std::floor((py + 0.5 - y) * sv)), 0, ph - 1);
        const uint32_t* src = pic.rowAt(sy);
        uint8_t* row = frame.pixels + static_cast<size_t>(py) * frame.pitch;
        eachShownSpan(py, x0, x1, hidden, [&](int fa, int fb) {
            int64_t U = U0 + (fa - x0) * dU;
            uint8_t* d = row + static_cast<size_t>(fa) * 4;
            for (int px = fa; px < fb; ++px, U += dU, d += 4) {
                const uint32_t s = src[std::min(static_cast<int>(U >> 16), pw - 1)];
                put(d, t.kind == TintFactors::None ? s : t.apply(s));
            }
        });
    }
}

void drawPictureTransformed(const FrameView& frame, const PixelBox& clip, const Picture& pic, float x,
                            float y, float w, float h, float rotation, Tint tint, const PixelBox* hidden) {
    if (tint.a == 0 || pic.w_ < 1 || pic.h_ < 1 || !(w > 0) || !(h > 0)) return;
    const float ox = x + w * 0.5f, oy = y + h * 0.5f;
    const float rad = rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // The turned box's extent, within the clip and the frame.
    const float ex = 0.5f * (w * std::fabs(cs) + h * std::fabs(sn));
    const float ey = 0.5f * (w * std::fabs(sn) + h * std::fabs(cs));
    const PixelBox c = within(frame, clip);
    // Each pixel's picture point is stepped from the turned box's first column, so a
    // clip that cuts the box changes none of them.
    const int xs = static_cast<int>(std::floor(ox - ex));
    const int x0 = std::max(c.x0, xs);
    const int x1 = std::min(c.x1, static_cast<int>(std::ceil(ox + ex)));
    const int y0 = std::max(c.y0, static_cast<int>(std::floor(oy - ey)));
    const int y1 = std::min(c.y1, static_cast<int>(std::ceil(oy + ey)));
    if (x0 >= x1 || y0 >= y1) return;
    // Frame point -> picture point: undo the turn (counter-clockwise on screen),
    // then the scale; u, v in picture pixels (0 at the first pixel's centre).
    const int pw = pic.w_, ph = pic.h_;
    const float su = static_cast<float>(pw) / w, sv = static_cast<float>(ph) / h;
    const float dudx = cs * su, dvdx = sn * sv, dudy = -sn * su, dvdy = cs * sv;
    const float cu = pw * 0.5f - 0.5f, cv = ph * 0.5f - 0.5f;
    // The part of a row where the picture point lies within (-1, size): a span of x.
    const auto span = [](float at, float step, float size, float& lo, float& hi) {
        if (step > 1e-6f || step < -1e-6f) {
            float a = (-1 - at) / step, b = (size - at) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        } else if (at <= -1 || at >= size) {
            hi = lo - 1;
        }
    };
    const TintFactors t(tint);
    const uint32_t* base = pic.px_.data();
    const size_t stride = static_cast<size_t>(pic.stride_);
    // 16.16 fixed point along a row.
    const int64_t dU = std::lround(dudx * 65536.0f), dV = std::lround(dvdx * 65536.0f);
    for (int py = y0; py < y1; ++py) {
        const float dy = py + 0.5f - oy;
        const float dx0 = xs + 0.5f - ox;
        const float u0 = cu + dx0 * dudx + dy * dudy, v0 = cv + dx0 * dvdx + dy * dvdy;
        // k counts columns from xs.
        float lo = static_cast<float>(x0 - xs), hi = static_cast<float>(x1 - xs);
        span(u0, dudx, static_cast<float>(pw), lo, hi);
        span(v0, dvdx, static_cast<float>(ph), lo, hi);
        int k0 = std::max(x0 - xs, static_cast<int>(std::floor(lo)));
        int k1 = std::min(x1 - xs, static_cast<int>(std::ceil(hi)) + 1);
        if (k0 >= k1) continue;
        const int64_t U0 = std::llround(static_cast<double>(u0) * 65536.0);
        const int64_t V0 = std::llround(static_cast<double>(v0) * 65536.0);
        // Every filtered point reads its four pixels within the clear border.
        const auto inside = [&](int k) {
            const int64_t iu = (U0 + k * dU) >> 16, iv = (V0 + k * dV) >> 16;
            return iu >= -1 && iu < pw && iv >= -1 && iv < ph;
        };
        while (k0 < k1 && !inside(k0)) ++k0;
        while (k1 > k0 && !inside(k1 - 1)) --k1;
        if (k0 >= k1) continue;
        const int32_t stepU = static_cast<int32_t>(dU), stepV = static_cast<int32_t>(dV);
        uint8_t* row = frame.pixels + static_cast<size_t>(py) * frame.pitch;
        eachShownSpan(py, xs + k0, xs + k1, hidden, [&](int fa, int fb) {
            int32_t U = static_cast<int32_t>(U0 + (fa - xs) * dU),
                    V = static_cast<int32_t>(V0 + (fa - xs) * dV);
            uint8_t* d = row + static_cast<size_t>(fa) * 4;
            for (int k = fa; k < fb; ++k, U += stepU, V += stepV, d += 4) {
                const uint32_t* p =
                    base + static_cast<size_t>((V >> 16) + 1) * stride + static_cast<size_t>((U >> 16) + 1);
                const uint32_t p00 = p[0], p10 = p[1], p01 = p[stride], p11 = p[stride + 1];
                if ((p00 | p10 | p01 | p11) == 0) continue;
                const uint32_t fu = static_cast<uint32_t>(U >> 8) & 255,
                               fv = static_cast<uint32_t>(V >> 8) & 255;
                const uint32_t s = lerp(lerp(p00, p10, fu), lerp(p01, p11, fu), fv);
                put(d, t.kind == TintFactors::None ? s : t.apply(s));
            }
        });
    }
}

TurnedPicture turnPicture(const Picture& pic, float x, float y, float w, float h, float rotation) {
    TurnedPicture out;
    if (pic.width() < 1 || pic.height() < 1 || !(w > 0) || !(h > 0)) return out;
    // The turned box's extent, as drawPictureTransformed reaches it.
    const float ox = x + w * 0.5f, oy = y + h * 0.5f;
    const float rad = rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float ex = 0.5f * (w * std::fabs(cs) + h * std::fabs(sn));
    const float ey = 0.5f * (w * std::fabs(sn) + h * std::fabs(cs));
    out.left = static_cast<int>(std::floor(ox - ex));
    out.top = static_cast<int>(std::floor(oy - ey));
    const int bw = static_cast<int>(std::ceil(ox + ex)) - out.left;
    const int bh = static_cast<int>(std::ceil(oy + ey)) - out.top;
    std::vector<uint32_t> px(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
    // Over clear pixels a turned copy leaves exactly its filtered pixels.
    const FrameView view{reinterpret_cast<uint8_t*>(px.data()), bw, bh, bw * 4};
    drawPictureTransformed(view, PixelBox{0, 0, bw, bh}, pic, x - static_cast<float>(out.left),
                           y - static_cast<float>(out.top), w, h, rotation, Tint{}, nullptr);
    out.picture = Picture::premultiplied(px.data(), bw, bh);
    return out;
}

}  // namespace platform
