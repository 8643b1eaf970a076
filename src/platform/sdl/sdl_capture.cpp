#include "platform/sdl/sdl_capture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/files.h"
#include "platform/sdl/sdl_renderer.h"
#include "render/sprite_store.h"

namespace platform {

namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void pngFlush(png_structp) {}

// libpng reports errors by a long jump: nothing here has a destructor to skip.
bool encodeInto(std::vector<uint8_t>& out, int w, int h, const uint8_t* rgba, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    if (level <= 2) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> encodeRgbaPng(int w, int h, const std::vector<uint8_t>& rgba, bool fast) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return {};
    return encodeRgbaPng(w, h, rgba.data(), fast);
}

std::vector<uint8_t> encodeRgbaPng(int w, int h, const uint8_t* rgba, bool fast) {
    std::vector<uint8_t> out;
    if (w <= 0 || h <= 0 || !rgba) return out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) + 1024);
    if (!encodeInto(out, w, h, rgba, fast ? 1 : 6)) out.clear();
    return out;
}

bool pngSize(const std::string& path, int& w, int& h) {
    // Read the careful way (a regular file only, never waiting on a pipe), then
    // decoded from memory.
    std::string bytes;
    if (!eng::readRegularFile(path, bytes, size_t{256} << 20).empty()) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !IMG_isPNG(rw)) {
        if (rw) SDL_RWclose(rw);
        return false;
    }
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

bool SdlCapture::readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    const FrameRect fr = renderer_.frame();
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > fr.w || y + h > fr.h) return false;
    const FrameRect r{fr.x + x, fr.y + fr.h - (y + h), w, h};
    int rw = 0, rh = 0;
    return renderer_.readOutput(&r, rgba, rw, rh);
}

void SdlCapture::keepSpare(int w, int h) {
    spareBytes_ = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)) * 4;
    spare_ = spareBytes_ > 0 ? allocatePixels(spareBytes_) : nullptr;
    // Backed once the first frame's pictures are made: it is needed just after.
    if (spare_) renderer_.prepareMemory(spare_, spareBytes_, true);
}

std::function<std::vector<uint8_t>()> SdlCapture::pngOf(int x, int y, int w, int h) {
    const FrameRect fr = renderer_.frame();
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > fr.w || y + h > fr.h) return {};
    const FrameRect r{fr.x + x, fr.y + fr.h - (y + h), w, h};
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    std::shared_ptr<uint8_t> pixels =
        spare_ && spareBytes_ == bytes ? std::move(spare_) : allocatePixels(bytes);
    spare_.reset();
    if (!pixels || !renderer_.readOutput(&r, pixels.get(), w * 4)) return {};
    // Captures are taken while the game runs: the quickest compression.
    return [w, h, pixels] { return encodeRgbaPng(w, h, pixels.get(), true); };
}

std::vector<uint8_t> SdlCapture::encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    // Captures are taken while the game runs: the quickest compression.
    return encodeRgbaPng(w, h, rgba, true);
}

}  // namespace platform
