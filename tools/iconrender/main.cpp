// Renders an SVG into square PNG files of the sizes asked for, with the same SVG
// rasteriser the game draws its art with.
//
//     iconrender ICON.svg OUT_DIR 32 48 64 128 256   -> OUT_DIR/32.png, ...
//     iconrender --fill 0b4f8a --inner 0.72 --prefix maskable- ICON.svg OUT_DIR 192 512
//
// With --fill the picture is drawn at --inner of the size (a fraction, 1 when not
// given) in the middle of an opaque square of that colour: an icon a system may
// cut to any shape (a circle keeps the middle 80 %) or that must have no
// transparent corners. --prefix goes in front of each file's name.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
    bool filled = false;
    Uint8 r = 0, g = 0, b = 0;
    double inner = 1.0;
    std::string prefix;
};

bool parseColour(const std::string& hex, Options& o) {
    if (hex.size() != 6) return false;
    char* end = nullptr;
    const long v = std::strtol(hex.c_str(), &end, 16);
    if (*end != '\0') return false;
    o.r = static_cast<Uint8>((v >> 16) & 0xff);
    o.g = static_cast<Uint8>((v >> 8) & 0xff);
    o.b = static_cast<Uint8>(v & 0xff);
    o.filled = true;
    return true;
}

SDL_Surface* loadSized(const char* file, int size) {
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    return s;
}

// The picture on its square of colour, or as it is without --fill.
SDL_Surface* render(const char* file, int size, const Options& o) {
    if (!o.filled) return loadSized(file, size);
    const int inner = std::max(1, static_cast<int>(std::lround(size * o.inner)));
    SDL_Surface* art = loadSized(file, inner);
    if (!art) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        SDL_FreeSurface(art);
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, o.r, o.g, o.b, 255));
    SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
    SDL_Rect at{(size - inner) / 2, (size - inner) / 2, inner, inner};
    const bool ok = SDL_BlitSurface(art, nullptr, out, &at) == 0;
    SDL_FreeSurface(art);
    if (!ok) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i + 1 < argc && std::string(argv[i]).rfind("--", 0) == 0; i += 2) {
        const std::string opt = argv[i], value = argv[i + 1];
        char* end = nullptr;
        if (opt == "--fill" && parseColour(value, o)) continue;
        if (opt == "--inner") {
            o.inner = std::strtod(value.c_str(), &end);
            if (*end == '\0' && o.inner > 0.05 && o.inner <= 1) continue;
        }
        if (opt == "--prefix" && value.find('/') == std::string::npos) {
            o.prefix = value;
            continue;
        }
        std::fprintf(stderr, "iconrender: bad option %s %s\n", opt.c_str(), value.c_str());
        return 2;
    }
    if (argc - i < 3) {
        std::fprintf(stderr, "usage: %s [--fill RRGGBB] [--inner F] [--prefix P] ICON.svg OUT_DIR SIZE...\n",
                     argv[0]);
        return 2;
    }
    const char* svg = argv[i];
    const std::string dir = argv[i + 1];
    int failures = 0;
    for (int k = i + 2; k < argc; ++k) {
        char* end = nullptr;
        const long size = std::strtol(argv[k], &end, 10);
        if (*end != '\0' || size < 8 || size > 4096) {
            std::fprintf(stderr, "iconrender: bad size \"%s\"\n", argv[k]);
            return 2;
        }
        SDL_Surface* s = render(svg, static_cast<int>(size), o);
        const std::string out = dir + "/" + o.prefix + argv[k] + ".png";
        if (!s || IMG_SavePNG(s, out.c_str()) != 0) {
            std::fprintf(stderr, "iconrender: cannot write %s: %s\n", out.c_str(),
                         s ? IMG_GetError() : SDL_GetError());
            ++failures;
        }
        if (s) SDL_FreeSurface(s);
    }
    return failures == 0 ? 0 : 1;
}
