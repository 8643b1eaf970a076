/* Loaded with LD_PRELOAD in front of SDL2, into the game or into any SDL program
 * (the floor): counts the pixels each frame puts down, from the rectangles the
 * program asks SDL's renderer to fill, clear and copy into (clips and the target's
 * size applied), and can stop the program at its first presented frame.
 *
 *   OI_COUNT_OUT=FILE     at exit, one line: frames, pixels per frame in screens
 *                         (the window's drawable pixels), draw calls per frame
 *   OI_COUNT_TRACE=N      the pixels of each call of frame N, to standard error
 *   OI_FIRST_PRESENT=FILE the CLOCK_MONOTONIC time of the first present, in
 *                         seconds, is written to FILE; then, with
 *   OI_FIRST_PRESENT_THEN=quit  an SDL_QUIT event is pushed (a program that
 *                         handles it closes as a player's does), or =exit
 *                         the process ends at once
 *
 * A frame ends at SDL_RenderPresent, or at SDL_UpdateWindowSurface(Rects) for a
 * program that draws into the window's own surface. Pixels such a program puts
 * into memory itself pass no SDL call: it counts them (the game's renderer does,
 * as directPixels). A program run with it may also read the running totals
 * through oi_counter_totals (found with dlsym).
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double g_pixels; /* since the start */
static double g_calls;
static double g_screens; /* sum over frames of the frame's pixels / screen */
static double g_frame;   /* this frame's pixels so far */
static long g_frames;
static int g_clipOn;
static SDL_Rect g_clip;
static SDL_Texture* g_target;

#define REAL(name)                        \
    static __typeof__(&name) real_##name; \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

static void targetSize(SDL_Renderer* r, int* w, int* h) {
    *w = *h = 0;
    if (g_target) {
        if (SDL_QueryTexture(g_target, NULL, NULL, w, h) == 0) return;
    }
    SDL_GetRendererOutputSize(r, w, h);
}

/* Pixels of the box [x0,x1) x [y0,y1) inside the clip and the target. */
static double boxArea(SDL_Renderer* r, double x0, double y0, double x1, double y1) {
    int w = 0, h = 0;
    targetSize(r, &w, &h);
    double cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
    if (g_clipOn) {
        cx0 = fmax(cx0, g_clip.x);
        cy0 = fmax(cy0, g_clip.y);
        cx1 = fmin(cx1, g_clip.x + g_clip.w);
        cy1 = fmin(cy1, g_clip.y + g_clip.h);
    }
    const double ax = fmin(x1, cx1) - fmax(x0, cx0), ay = fmin(y1, cy1) - fmax(y0, cy0);
    return ax > 0 && ay > 0 ? ax * ay : 0;
}

/* OI_COUNT_TRACE=N: the pixels of each call of the Nth frame go to standard error. */
static void add(double px) {
    static long traced = -2;
    if (traced == -2) {
        const char* t = getenv("OI_COUNT_TRACE");
        traced = t ? atol(t) : -1;
    }
    if (traced >= 0 && g_frames == traced) fprintf(stderr, "draw %.0f px\n", px);
    g_pixels += px;
    g_frame += px;
    g_calls += 1;
}

/* A rectangle turned about a point: its own area, in the share of its bounding box
 * that lies inside the clip. */
static void addTurned(SDL_Renderer* r, double x, double y, double w, double h, double deg, double px,
                      double py) {
    const double a = deg * M_PI / 180.0, c = cos(a), s = sin(a);
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (int i = 0; i < 4; ++i) {
        const double dx = xs[i] - px, dy = ys[i] - py;
        const double X = x + px + dx * c - dy * s, Y = y + py + dx * s + dy * c;
        x0 = fmin(x0, X), y0 = fmin(y0, Y), x1 = fmax(x1, X), y1 = fmax(y1, Y);
    }
    const double box = (x1 - x0) * (y1 - y0);
    if (box > 0) add(w * h * boxArea(r, x0, y0, x1, y1) / box);
}

int SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    REAL(SDL_RenderSetClipRect);
    g_clipOn = rect != NULL;
    if (rect) g_clip = *rect;
    return real_SDL_RenderSetClipRect(r, rect);
}

int SDL_SetRenderTarget(SDL_Renderer* r, SDL_Texture* t) {
    REAL(SDL_SetRenderTarget);
    g_target = t;
    g_clipOn = 0; /* SDL keeps a clip per target; the game sets its own after */
    return real_SDL_SetRenderTarget(r, t);
}

int SDL_RenderClear(SDL_Renderer* r) {
    REAL(SDL_RenderClear);
    int w = 0, h = 0;
    targetSize(r, &w, &h);
    add((double)w * h); /* SDL clears the whole target, whatever the clip */
    return real_SDL_RenderClear(r);
}

int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    REAL(SDL_RenderFillRect);
    if (rect)
        add(boxArea(r, rect->x, rect->y, rect->x + rect->w, rect->y + rect->h));
    else
        add(boxArea(r, -1e9, -1e9, 1e9, 1e9));
    return real_SDL_RenderFillRect(r, rect);
}

int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    REAL(SDL_RenderFillRectF);
    if (rect)
        add(boxArea(r, rect->x, rect->y, rect->x + rect->w, rect->y + rect->h));
    else
        add(boxArea(r, -1e9, -1e9, 1e9, 1e9));
    return real_SDL_RenderFillRectF(r, rect);
}

int SDL_RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int n) {
    REAL(SDL_RenderFillRects);
    for (int i = 0; i < n; ++i)
        add(boxArea(r, rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h));
    return real_SDL_RenderFillRects(r, rects, n);
}

int SDL_RenderFillRectsF(SDL_Renderer* r, const SDL_FRect* rects, int n) {
    REAL(SDL_RenderFillRectsF);
    for (int i = 0; i < n; ++i)
        add(boxArea(r, rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h));
    return real_SDL_RenderFillRectsF(r, rects, n);
}

static void addCopy(SDL_Renderer* r, SDL_Texture* t, double x, double y, double w, double h, int whole) {
    if (whole) {
        int tw = 0, th = 0;
        targetSize(r, &tw, &th);
        x = 0, y = 0, w = tw, h = th;
        (void)t;
    }
    add(boxArea(r, x, y, x + w, y + h));
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    REAL(SDL_RenderCopy);
    addCopy(r, t, dst ? dst->x : 0, dst ? dst->y : 0, dst ? dst->w : 0, dst ? dst->h : 0, dst == NULL);
    return real_SDL_RenderCopy(r, t, src, dst);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    REAL(SDL_RenderCopyF);
    addCopy(r, t, dst ? dst->x : 0, dst ? dst->y : 0, dst ? dst->w : 0, dst ? dst->h : 0, dst == NULL);
    return real_SDL_RenderCopyF(r, t, src, dst);
}

int SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst, double deg,
                     const SDL_Point* c, SDL_RendererFlip f) {
    REAL(SDL_RenderCopyEx);
    if (dst) {
        const double px = c ? c->x : dst->w / 2.0, py = c ? c->y : dst->h / 2.0;
        addTurned(r, dst->x, dst->y, dst->w, dst->h, deg, px, py);
    } else {
        addCopy(r, t, 0, 0, 0, 0, 1);
    }
    return real_SDL_RenderCopyEx(r, t, src, dst, deg, c, f);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double deg,
                      const SDL_FPoint* c, SDL_RendererFlip f) {
    REAL(SDL_RenderCopyExF);
    if (dst) {
        const double px = c ? c->x : dst->w / 2.0, py = c ? c->y : dst->h / 2.0;
        addTurned(r, dst->x, dst->y, dst->w, dst->h, deg, px, py);
    } else {
        addCopy(r, t, 0, 0, 0, 0, 1);
    }
    return real_SDL_RenderCopyExF(r, t, src, dst, deg, c, f);
}

/* Triangles: their areas, in the share of their bounding box inside the clip. */
static void addTriangles(SDL_Renderer* r, const float* xy, int stride, int nv, const void* idx, int ni,
                         int isz) {
    const int n = idx ? ni : nv;
    for (int i = 0; i + 2 < n; i += 3) {
        double X[3], Y[3];
        for (int k = 0; k < 3; ++k) {
            int v = i + k;
            if (idx) {
                if (isz == 1)
                    v = ((const Uint8*)idx)[i + k];
                else if (isz == 2)
                    v = ((const Uint16*)idx)[i + k];
                else
                    v = ((const int*)idx)[i + k];
            }
            const float* p = (const float*)((const char*)xy + (size_t)v * (size_t)stride);
            X[k] = p[0], Y[k] = p[1];
        }
        const double area = fabs((X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0])) / 2;
        const double x0 = fmin(X[0], fmin(X[1], X[2])), x1 = fmax(X[0], fmax(X[1], X[2]));
        const double y0 = fmin(Y[0], fmin(Y[1], Y[2])), y1 = fmax(Y[0], fmax(Y[1], Y[2]));
        const double box = (x1 - x0) * (y1 - y0);
        if (box > 0) add(area * boxArea(r, x0, y0, x1, y1) / box);
    }
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    REAL(SDL_RenderGeometry);
    addTriangles(r, &v[0].position.x, (int)sizeof(SDL_Vertex), nv, idx, ni, 4);
    return real_SDL_RenderGeometry(r, t, v, nv, idx, ni);
}

int SDL_RenderGeometryRaw(SDL_Renderer* r, SDL_Texture* t, const float* xy, int xyStride,
                          const SDL_Color* color, int colorStride, const float* uv, int uvStride, int nv,
                          const void* idx, int ni, int isz) {
    REAL(SDL_RenderGeometryRaw);
    addTriangles(r, xy, xyStride, nv, idx, ni, isz);
    return real_SDL_RenderGeometryRaw(r, t, xy, xyStride, color, colorStride, uv, uvStride, nv, idx, ni, isz);
}

/* A frame shown on a screen of w by h pixels: the end of its count. */
static void presented(int w, int h) {
    if (w > 0 && h > 0) g_screens += g_frame / ((double)w * h);
    g_frame = 0;
    if (g_frames++ == 0) {
        const char* out = getenv("OI_FIRST_PRESENT");
        if (out && *out) {
            struct timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            FILE* f = fopen(out, "a");
            if (f) {
                fprintf(f, "%.6f\n", (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9);
                fclose(f);
            }
            const char* then = getenv("OI_FIRST_PRESENT_THEN");
            if (then && strcmp(then, "exit") == 0) _exit(0);
            if (then && strcmp(then, "quit") == 0) {
                SDL_Event e;
                memset(&e, 0, sizeof e);
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            }
        }
    }
}

void SDL_RenderPresent(SDL_Renderer* r) {
    REAL(SDL_RenderPresent);
    real_SDL_RenderPresent(r);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    presented(w, h);
}

/* A program drawing into the window's own surface shows it, whole or in parts. */
static void surfaceSize(SDL_Window* window, int* w, int* h) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    *w = s ? s->w : 0;
    *h = s ? s->h : 0;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    REAL(SDL_UpdateWindowSurface);
    const int result = real_SDL_UpdateWindowSurface(window);
    int w = 0, h = 0;
    surfaceSize(window, &w, &h);
    presented(w, h);
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
    REAL(SDL_UpdateWindowSurfaceRects);
    const int result = real_SDL_UpdateWindowSurfaceRects(window, rects, n);
    int w = 0, h = 0;
    surfaceSize(window, &w, &h);
    presented(w, h);
    return result;
}

/* Frames presented, and the sum over them of each frame's pixels in screens. */
void oi_counter_totals(long* frames, double* screens, double* calls) {
    *frames = g_frames;
    *screens = g_screens;
    *calls = g_calls;
}

__attribute__((destructor)) static void report(void) {
    const char* out = getenv("OI_COUNT_OUT");
    if (!out || !*out || g_frames == 0) return;
    FILE* f = fopen(out, "a");
    if (!f) return;
    fprintf(f, "frames %ld screens_per_frame %.3f calls_per_frame %.1f\n", g_frames,
            g_screens / (double)g_frames, g_calls / (double)g_frames);
    fclose(f);
}
