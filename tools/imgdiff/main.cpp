// Compares two pictures of the same moment, e.g. a real window's frame and the
// offscreen one:
//
//     imgdiff A.png B.png [TOLERANCE [MAX_SHARE]]
//
// The pictures are compared in blocks of 4 x 4 pixels, by each block's mean
// colour, so that two renderers' different smoothing of the same edges does not
// count while anything drawn in a different place, colour or size does. A block
// differs when one of its mean channels is off by more than TOLERANCE (0..255,
// default 24). Exits 0 when both pictures have the same size, neither is blank (a
// single colour over almost all of it) and at most MAX_SHARE of the blocks differ
// (default 0.01); 1 otherwise; 2 on a usage or reading error.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

SDL_Surface* loadRgba(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) {
        std::fprintf(stderr, "imgdiff: cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return s;
}

const Uint8* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

// The share of the picture covered by its most common colour.
double commonestShare(const SDL_Surface* s) {
    std::map<Uint32, long> counts;
    long best = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = pixel(s, x, y);
            const long n = ++counts[(Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2]];
            if (n > best) best = n;
        }
    return static_cast<double>(best) / (static_cast<double>(s->w) * s->h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s A.png B.png [TOLERANCE [MAX_SHARE]]\n", argv[0]);
        return 2;
    }
    const int tolerance = argc > 3 ? std::atoi(argv[3]) : 24;
    const double maxShare = argc > 4 ? std::atof(argv[4]) : 0.01;
    SDL_Surface* a = loadRgba(argv[1]);
    SDL_Surface* b = loadRgba(argv[2]);
    if (!a || !b) return 2;
    int result = 0;
    if (a->w != b->w || a->h != b->h) {
        std::printf("imgdiff: sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        result = 1;
    } else {
        constexpr int kBlock = 4;
        long differing = 0, blocks = 0;
        for (int by = 0; by + kBlock <= a->h; by += kBlock)
            for (int bx = 0; bx + kBlock <= a->w; bx += kBlock) {
                int sumA[3] = {}, sumB[3] = {};
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x)
                        for (int c = 0; c < 3; ++c) {
                            sumA[c] += pixel(a, x, y)[c];
                            sumB[c] += pixel(b, x, y)[c];
                        }
                ++blocks;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(sumA[c] - sumB[c]) > tolerance * kBlock * kBlock) {
                        ++differing;
                        break;
                    }
            }
        const double share = blocks ? static_cast<double>(differing) / static_cast<double>(blocks) : 1.0;
        const double blankA = commonestShare(a), blankB = commonestShare(b);
        std::printf(
            "imgdiff: %dx%d, %.4f%% of the 4x4 blocks differ by more than %d; commonest colour "
            "covers %.1f%% and %.1f%%\n",
            a->w, a->h, share * 100, tolerance, blankA * 100, blankB * 100);
        if (blankA > 0.98 || blankB > 0.98) {
            std::printf("imgdiff: a picture is blank\n");
            result = 1;
        }
        if (share > maxShare) result = 1;
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return result;
}
