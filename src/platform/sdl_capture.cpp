#include "platform/sdl_capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sdl_renderer.h"

namespace platform {

namespace {

// An SDL_RWops writing into a growing byte vector.
struct Sink {
    std::vector<uint8_t>* out;
    size_t pos;
};

Sint64 sinkSize(SDL_RWops* ctx) {
    auto* s = static_cast<Sink*>(ctx->hidden.unknown.data1);
    return static_cast<Sint64>(s->out->size());
}

Sint64 sinkSeek(SDL_RWops* ctx, Sint64 offset, int whence) {
    auto* s = static_cast<Sink*>(ctx->hidden.unknown.data1);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(s->pos);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(s->out->size());
    const Sint64 p = base + offset;
    if (p < 0) return SDL_SetError("seek before start");
    s->pos = static_cast<size_t>(p);
    return p;
}

size_t sinkRead(SDL_RWops* ctx, void* ptr, size_t size, size_t n) {
    auto* s = static_cast<Sink*>(ctx->hidden.unknown.data1);
    if (size == 0 || s->pos >= s->out->size()) return 0;
    const size_t items = std::min(n, (s->out->size() - s->pos) / size);
    std::memcpy(ptr, s->out->data() + s->pos, items * size);
    s->pos += items * size;
    return items;
}

size_t sinkWrite(SDL_RWops* ctx, const void* ptr, size_t size, size_t n) {
    auto* s = static_cast<Sink*>(ctx->hidden.unknown.data1);
    const size_t bytes = size * n;
    if (s->out->size() < s->pos + bytes) s->out->resize(s->pos + bytes);
    std::memcpy(s->out->data() + s->pos, ptr, bytes);
    s->pos += bytes;
    return n;
}

int sinkClose(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
}

}  // namespace

std::vector<uint8_t> encodeRgbaPng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return out;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!surf) return out;
    Sink sink{&out, 0};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surf);
        return out;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->hidden.unknown.data1 = &sink;
    const int rc = IMG_SavePNG_RW(surf, rw, 1);
    SDL_FreeSurface(surf);
    if (rc != 0) out.clear();
    return out;
}

bool pngSize(const std::string& path, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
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

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing writes out what is still buffered, so a full disk may show only now.
    const bool closed = std::fclose(f) == 0;
    if (!wrote || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool SdlCapture::readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    const FrameRect fr = renderer_.frame();
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > fr.w || y + h > fr.h) return false;
    // Turns the lower-left origin into the output's top-left one: in a frame 1000 high, y = 100
    // and h = 200 start 700 rows below fr.y.
    const FrameRect r{fr.x + x, fr.y + fr.h - (y + h), w, h};
    int rw = 0, rh = 0;
    return renderer_.readOutput(&r, rgba, rw, rh);
}

std::vector<uint8_t> SdlCapture::encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    return encodeRgbaPng(w, h, rgba);
}

}  // namespace platform
