// Renders an SVG into square PNG files of the sizes asked for, with the same SVG
// rasteriser the game draws its art with.
//
//     iconrender ICON.svg OUT_DIR 32 48 64 128 256   -> OUT_DIR/32.png, ...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 8 || size > 4096) {
            std::fprintf(stderr, "iconrender: bad size \"%s\"\n", argv[i]);
            return 2;
        }
        SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
        if (!rw) {
            std::fprintf(stderr, "iconrender: cannot read %s: %s\n", argv[1], SDL_GetError());
            return 1;
        }
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, static_cast<int>(size), static_cast<int>(size));
        SDL_RWclose(rw);
        const std::string out = std::string(argv[2]) + "/" + argv[i] + ".png";
        if (!s || IMG_SavePNG(s, out.c_str()) != 0) {
            std::fprintf(stderr, "iconrender: cannot write %s: %s\n", out.c_str(), IMG_GetError());
            ++failures;
        }
        if (s) SDL_FreeSurface(s);
    }
    return failures == 0 ? 0 : 1;
}
