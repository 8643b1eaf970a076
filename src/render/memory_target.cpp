#include "render/memory_target.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

int64_t areaOf(const PixelBox& b) {
    return b.x1 > b.x0 && b.y1 > b.y0 ? int64_t{b.x1 - b.x0} * (b.y1 - b.y0) : 0;
}

PixelBox cut(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// n RGBA pixels into a frame whose bytes are B, G, R, A, four bytes at a time so
// that it vectorises.
void copySwapped(uint8_t* __restrict d, const uint8_t* __restrict s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t p;
        std::memcpy(&p, s + 4 * i, 4);
        p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        std::memcpy(d + 4 * i, &p, 4);
    }
}

}  // namespace

void MemoryTarget::count(const PixelBox& clip, const PixelBox& box, const PixelBox* hidden) {
    const PixelBox b = cut(cut(box, clip), {0, 0, frame_.w, frame_.h});
    int64_t n = areaOf(b);
    if (n > 0 && hidden) n -= areaOf(cut(b, *hidden));
    pixels_ += static_cast<double>(n);
}

void MemoryTarget::fill(const PixelBox& clip, const PixelBox& box, const uint8_t rgba[4],
                        const PixelBox* hidden) {
    if (rgba[3] == 0) return;
    count(clip, box, hidden);
    const uint8_t ink[4] = {bgra_ ? rgba[2] : rgba[0], rgba[1], bgra_ ? rgba[0] : rgba[2], rgba[3]};
    blendFill(frame_, clip, box, ink, hidden);
}

void MemoryTarget::copyOpaque(const PixelBox& clip, const uint8_t* rgba, int w, int h, int x, int y,
                              const PixelBox* hidden) {
    count(clip, {x, y, x + w, y + h}, hidden);
    const int x0 = std::max({clip.x0, 0, x}), x1 = std::min({clip.x1, frame_.w, x + w});
    const int y0 = std::max({clip.y0, 0, y}), y1 = std::min({clip.y1, frame_.h, y + h});
    if (x0 >= x1 || y0 >= y1) return;
    const auto copy = [&](int row, int a, int b) {
        if (a >= b) return;
        uint8_t* d = frame_.pixels + static_cast<size_t>(row) * frame_.pitch + static_cast<size_t>(a) * 4;
        const uint8_t* s = rgba + (static_cast<size_t>(row - y) * w + static_cast<size_t>(a - x)) * 4;
        if (bgra_)
            copySwapped(d, s, static_cast<size_t>(b - a));
        else
            std::memcpy(d, s, static_cast<size_t>(b - a) * 4);
    };
    for (int row = y0; row < y1; ++row) {
        if (hidden && row >= hidden->y0 && row < hidden->y1 && hidden->x0 < hidden->x1) {
            copy(row, x0, std::min(x1, hidden->x0));
            copy(row, std::max(x0, hidden->x1), x1);
        } else {
            copy(row, x0, x1);
        }
    }
}

void MemoryTarget::picture(const PixelBox& clip, const Picture& pic, int x, int y, Tint tint,
                           const PixelBox* hidden) {
    if (tint.a == 0) return;
    count(clip, {x, y, x + pic.width(), y + pic.height()}, hidden);
    drawPicture(frame_, clip, pic, x, y, inOrder(tint), hidden);
}

void MemoryTarget::pictureScaled(const PixelBox& clip, const Picture& pic, float x, float y, float w, float h,
                                 Tint tint, const PixelBox* hidden) {
    if (tint.a == 0) return;
    // The pixels whose centres lie inside, as the copy puts them down.
    count(clip,
          {static_cast<int>(std::ceil(x - 0.5f)), static_cast<int>(std::ceil(y - 0.5f)),
           static_cast<int>(std::ceil(x + w - 0.5f)), static_cast<int>(std::ceil(y + h - 0.5f))},
          hidden);
    drawPictureScaled(frame_, clip, pic, x, y, w, h, inOrder(tint), hidden);
}

void MemoryTarget::pictureTurned(const PixelBox& clip, const Picture& pic, float x, float y, float w, float h,
                                 float rotation, Tint tint, const PixelBox* hidden) {
    if (tint.a == 0) return;
    const float rad = rotation * 3.14159265358979f / 180.0f;
    const float ex = 0.5f * (w * std::fabs(std::cos(rad)) + h * std::fabs(std::sin(rad)));
    const float ey = 0.5f * (w * std::fabs(std::sin(rad)) + h * std::fabs(std::cos(rad)));
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const PixelBox c = cut(clip, {0, 0, frame_.w, frame_.h});
    const float bx0 = std::max(cx - ex, static_cast<float>(c.x0)),
                by0 = std::max(cy - ey, static_cast<float>(c.y0));
    const float bx1 = std::min(cx + ex, static_cast<float>(c.x1)),
                by1 = std::min(cy + ey, static_cast<float>(c.y1));
    if (bx1 > bx0 && by1 > by0 && ex > 0 && ey > 0)
        pixels_ += static_cast<double>(w * h * (bx1 - bx0) * (by1 - by0) / (4 * ex * ey));
    drawPictureTransformed(frame_, clip, pic, x, y, w, h, rotation, inOrder(tint), hidden);
}

}  // namespace platform
