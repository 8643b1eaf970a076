#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>
#include <utility>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/log.h"
#include "render/frame_signature.h"
#include "render/visible_parts.h"

namespace platform {

namespace {

// The pieces of box left around what `hidden` covers of it, or 0 when it covers
// none of it (the item is then drawn whole).
int piecesAround(const PixelBox& box, const PixelBox* hidden, render::Box (&parts)[4]) {
    if (!hidden) return 0;
    const render::Box b{box.x0, box.y0, box.x1, box.y1}, h{hidden->x0, hidden->y0, hidden->x1, hidden->y1};
    return render::intersect(b, h).empty() ? 0 : render::visibleParts(b, h, parts);
}

Uint8 channel(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<Uint8>(std::lround(c * 255.0f));
}

// Far above any picture the game ships (a few hundred kilobytes).
constexpr size_t kMaxArtBytes = size_t{64} << 20;

// The helpers read pictures from disk before they rasterise any; a first frame's
// label texts, set in one task, the longest, go before both.
constexpr double kReadFirst = 1e18;
constexpr double kTextsFirst = 2e18;

std::string readFile(const std::string& path, bool& ok) {
    std::string text;
    ok = eng::readRegularFile(path, text, kMaxArtBytes).empty();
    return text;
}

// The widest line of a text ("\n" breaks lines) in pixels at a font.
int widestLine(TTF_Font* f, const std::string& text) {
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        start = end + 1;
    }
    return widest;
}

}  // namespace

namespace {

// The processors this process may run on (its affinity mask, which taskset and
// containers narrow), else the machine's.
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, std::string assetDir)
    : sdl_(sdl), assetDir_(std::move(assetDir)) {
    facts_.r = this;
    TTF_Init();  // counted: each renderer pairs it with a TTF_Quit
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    mapping_.frame = fitFrame(w, h);
    mapping_.output = {0, 0, w, h};
    adoptSdl();
}

SdlRenderer::SdlRenderer(std::function<SDL_Renderer*()> makeSdl, int w, int h, std::string assetDir)
    : sdl_(nullptr),
      assetDir_(std::move(assetDir)),
      makeSdl_(std::move(makeSdl)),
      pendingW_(w),
      pendingH_(h) {
    facts_.r = this;
    TTF_Init();
    mapping_.frame = fitFrame(w, h);
    mapping_.output = {0, 0, w, h};
}

void SdlRenderer::adoptSdl() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
        const int most = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                                  info.max_texture_height > 0 ? info.max_texture_height : 4096);
        maxTextureSize_ = std::clamp(most, 256, 4096);
        walk_.maxPictureSide = maxTextureSize_;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

SdlRenderer::~SdlRenderer() {
    if (early_) pool().run();  // the helpers are done with what they were making
    early_.reset();
    for (auto& [key, surf] : textSurfaces_) SDL_FreeSurface(surf);
    writeSpriteFiles();
    sprites_.clear();
    texts_.clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (frameTex_) SDL_DestroyTexture(frameTex_);
    if (keptTex_) SDL_DestroyTexture(keptTex_);
    TTF_Quit();
}

FrameRect SdlRenderer::frame() const { return mapping_.frame; }

template <class S>
size_t SdlRenderer::TextHash::operator()(const TextKeyOf<S>& k) const {
    const std::hash<std::string_view> h;
    size_t v = h(std::string_view(k.text)) * 31 + h(std::string_view(k.font));
    v = v * 31 + static_cast<size_t>(k.px);
    v = v * 31 + static_cast<size_t>(k.wrap);
    v = v * 31 + static_cast<size_t>(k.align);
    return v * 31 + k.rgb;
}

void SdlRenderer::release(CachedTexture& t) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    delete t.picture;
    t = {};
}

template <class C, class K>
SdlRenderer::CachedTexture* SdlRenderer::keep(C& cache, const K& key, CachedTexture t, size_t maxItems,
                                              size_t maxBytes) {
    cache.setBudget(maxBytes, maxItems);  // the limits may have changed since
    return &cache.insert(key, t, t.bytes);
}

void SdlRenderer::outputSize(int& w, int& h) const {
    w = h = 0;
    if (!sdl_) {
        if (makeSdl_) {
            w = pendingW_;
            h = pendingH_;
        }
        return;
    }
    if (useFrameTexture_) {
        SDL_Texture* target = SDL_GetRenderTarget(sdl_);
        if (target) SDL_SetRenderTarget(sdl_, nullptr);
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        if (target) SDL_SetRenderTarget(sdl_, target);
    } else {
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    }
}

bool SdlRenderer::haveSdl() {
    if (sdl_) return true;
    if (!makeSdl_) return false;
    // The longest step of a start (a software GL's context), while the helpers make
    // the first frame's pictures and set its texts.
    sdl_ = std::exchange(makeSdl_, nullptr)();
    if (early_) {
        std::unique_ptr<PictureBatch> batch = std::move(early_);
        if (sdl_) {
            finishPictures(*batch);
        } else {
            pool().run();
        }
        surfacesOnly_ = false;
    }
    if (!sdl_) return false;
    adoptSdl();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (w != pendingW_ || h != pendingH_) {
        // The window's pixels are not what was asked for (a high-density screen):
        // the frame waiting to be drawn is placed anew.
        mapping_.frame = fitFrame(w, h);
        mapping_.output = {0, 0, w, h};
        walk_.note(list_, mapping_, facts_);
    }
    return true;
}

void SdlRenderer::setWindowSurface(SDL_Window* window) {
    surfaceWindow_ = window;
    // Label textures in the surface's own order copy fastest.
    if (window) setTextureFormat(SDL_PIXELFORMAT_ARGB8888);
}

void SdlRenderer::present() {
    if (!haveSdl()) return;
    if (std::exchange(drawAtPresent_, false) && framePending_) drawFrame();
    if (surfaceWindow_) {
        putBoxes_.clear();
        if (unshown_ || !target_) return;
        // What SDL's renderer still holds queued (labels) lands in the surface first.
        SDL_RenderFlush(sdl_);
        // Only what was redrawn goes to the screen; the rest of it shows already.
        SDL_Rect rects[render::Damage::kMaxBoxes];
        int n = 0;
        bool whole = shownBoxes_.size() > std::size(rects);
        for (const render::Box& b : shownBoxes_) {
            if (whole) break;
            if (b.empty()) continue;
            whole = b.x0 <= 0 && b.y0 <= 0 && b.x1 >= target_->w && b.y1 >= target_->h;
            rects[n++] = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
        }
        shownBoxes_.clear();
        if (whole) {
            SDL_UpdateWindowSurface(surfaceWindow_);
            putBoxes_.push_back({0, 0, target_->w, target_->h});
        } else if (n > 0) {
            SDL_UpdateWindowSurfaceRects(surfaceWindow_, rects, n);
            for (int i = 0; i < n; ++i)
                putBoxes_.push_back(
                    {rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h});
        }
        return;
    }
    if (frameTex_) {
        // The frame covers the whole output, bars included: one plain copy.
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, frameTex_, nullptr, nullptr);
    }
    if (unshown_) return;
    SDL_RenderPresent(sdl_);
}

bool SdlRenderer::readOutput(const FrameRect* r, uint8_t* rgba, int pitch) {
    if (!haveSdl()) return false;
    if (!r || !rgba) return false;
    if (framePending_) {
        damage_.forget();  // the window's back buffer must hold all of it
        drawFrame();
    }
    SDL_Texture* before = SDL_GetRenderTarget(sdl_);
    if (frameTex_ && before != frameTex_) SDL_SetRenderTarget(sdl_, frameTex_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const SDL_Rect rect{r->x, r->y, r->w, r->h};
    const bool ok = rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= ow &&
                    rect.y + rect.h <= oh && pitch >= rect.w * 4 &&
                    SDL_RenderReadPixels(sdl_, &rect, SDL_PIXELFORMAT_RGBA32, rgba, pitch) == 0;
    if (frameTex_ && before != frameTex_) SDL_SetRenderTarget(sdl_, before);
    return ok;
}

bool SdlRenderer::readOutput(const FrameRect* r, std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!haveSdl()) return false;
    if (framePending_) {
        damage_.forget();
        drawFrame();
    }
    SDL_Texture* before = SDL_GetRenderTarget(sdl_);
    if (frameTex_ && before != frameTex_) SDL_SetRenderTarget(sdl_, frameTex_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    SDL_Rect rect{0, 0, ow, oh};
    if (r) rect = SDL_Rect{r->x, r->y, r->w, r->h};
    bool ok = rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= ow &&
              rect.y + rect.h <= oh;
    if (ok) {
        rgba.assign(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4, 0);
        ok = SDL_RenderReadPixels(sdl_, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), rect.w * 4) == 0;
        w = rect.w;
        h = rect.h;
    }
    if (frameTex_ && before != frameTex_) SDL_SetRenderTarget(sdl_, before);
    return ok;
}

void SdlRenderer::writeSpriteFiles() {
    if (unwritten_.empty()) return;
    // One after another on a helper, each straight from the picture's memory: a
    // level's first frame makes a score of them, and a copy of each at once would
    // double their memory. The folder keeps to its bound at every batch, counting
    // what the batch is about to add.
    pool().addInBackground([dir = diskCache_, limit = spriteDiskCacheBytes, files = std::move(unwritten_)] {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) return;
        std::vector<SpriteFileToWrite> batch;
        batch.reserve(files.size());
        for (const UnwrittenSprite& u : files)
            batch.push_back({u.path, u.key, u.pic.pixels.get(), u.pic.opaque});
        writeSpriteFilesWithin(dir, limit, batch);
    });
    unwritten_.clear();
}

void SdlRenderer::render(const eng::DrawList& drawList) {
    // The pictures the last frame made go to disk now that it is out, so that
    // writing them does not slow the frame that needed them.
    writeSpriteFiles();
    int ow = 0, oh = 0;
    if (!sdl_) {
        if (!makeSdl_) return;
        // No SDL renderer yet: the frame is drawn when it is read or shown, which
        // makes one; its pictures and texts are begun on the helpers now.
        takeList(drawList, pendingW_, pendingH_);
        unshown_ = false;
        repeats_.repeats(render::frameSignature(list_, mapping_));  // it will be shown
        drawAtPresent_ = true;
        if (!early_) {
            early_ = startPictures(spriteJobs());
            surfacesOnly_ = true;
            pool().add(kTextsFirst, [this] { prepareLabels(); });
        }
        return;
    }
    if (useFrameTexture_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_GetRendererOutputSize(sdl_, &ow, &oh);
        if (!frameTex_ || frameTexW_ != ow || frameTexH_ != oh) {
            if (frameTex_) SDL_DestroyTexture(frameTex_);
            frameTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                          std::max(ow, 1), std::max(oh, 1));
            frameTexW_ = ow;
            frameTexH_ = oh;
            if (!frameTex_) {
                eng::log(std::string("frame texture unavailable: ") + SDL_GetError());
                useFrameTexture_ = false;
            }
        }
        if (frameTex_) SDL_SetRenderTarget(sdl_, frameTex_);
    }
    if (surfaceWindow_) {
        // A resized window has a new surface, which holds no frame yet.
        SDL_Surface* s = SDL_GetWindowSurface(surfaceWindow_);
        if (s != target_ || (s && (s->w != keptW_ || s->h != keptH_))) forgetShown();
        target_ = s;
        keptW_ = s ? s->w : 0;
        keptH_ = s ? s->h : 0;
        const bool bgra = s && (s->format->format == SDL_PIXELFORMAT_RGB888 ||
                                s->format->format == SDL_PIXELFORMAT_ARGB8888);
        if (bgra != bgra_) sprites_.clear();  // pictures are kept in the frame's order
        bgra_ = bgra;
    }
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    takeList(drawList, ow, oh);
    const eng::DrawList& list = list_;
    // A window showing this very frame already keeps it: nothing is drawn or shown
    // (a capture still gets it drawn when it reads, but for the window's own surface,
    // which holds it).
    unshown_ = false;
    if (skipRepeats && !drawOnlyWhenRead_ && forWindow() &&
        repeats_.repeats(render::frameSignature(list, mapping_))) {
        unshown_ = true;
        framePending_ = !surfaceWindow_;
        return;
    }
    if (!drawOnlyWhenRead_) drawFrame();
}

void SdlRenderer::takeList(const eng::DrawList& drawList, int ow, int oh) {
    // Kept, so that a frame drawn when it is read is this one whatever the world
    // does meanwhile; copied into the memory of earlier frames.
    list_.background = drawList.background;
    list_.cameraCentre = drawList.cameraCentre;
    list_.viewHeight = drawList.viewHeight;
    if (list_.items.size() < drawList.count) list_.items.resize(drawList.count);
    for (size_t i = 0; i < drawList.count; ++i) list_.items[i] = drawList.items[i];
    list_.count = drawList.count;
    mapping_.frame = fitFrame(ow, oh);
    mapping_.output = {0, 0, ow, oh};
    mapping_.centre = list_.cameraCentre;
    mapping_.viewHeight = list_.viewHeight > 0 ? list_.viewHeight : eng::kViewHeight;
    walk_.note(list_, mapping_, facts_);
    framePending_ = true;
}

void SdlRenderer::spritePixels(const eng::DrawItem& it, float ppu, int& w, int& h, float* fw, float* fh) {
    float pw = std::fabs(it.size.x) * ppu, ph = std::fabs(it.size.y) * ppu;
    // An image that keeps its picture's shape fits it inside its rect.
    if (it.preserveAspect) {
        const SvgDoc* doc = svg(it.sprite);
        if (doc && doc->aspect > 0 && ph > 0) {
            if (pw / ph > doc->aspect)
                pw = ph * doc->aspect;
            else
                ph = pw / doc->aspect;
        }
    }
    if (fw) *fw = pw;
    if (fh) *fh = ph;
    w = std::max(1, static_cast<int>(std::lround(pw)));
    h = std::max(1, static_cast<int>(std::lround(ph)));
}

bool SdlRenderer::keepTexture(int w, int h) {
    if (keptTex_ && keptW_ == w && keptH_ == h) return true;
    if (keptTex_) SDL_DestroyTexture(keptTex_);
    keptValid_ = false;
    keptTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, std::max(w, 1),
                                 std::max(h, 1));
    keptW_ = w;
    keptH_ = h;
    if (!keptTex_) {
        eng::log(std::string("kept frame texture unavailable: ") + SDL_GetError());
        drawChangesOnly = false;
        return false;
    }
    // Copied 1:1: sampling the nearest texel gives the same pixels as filtering, at
    // a fraction of the cost on a software GL.
    SDL_SetTextureScaleMode(keptTex_, SDL_ScaleModeNearest);
    return true;
}

void SdlRenderer::damageOf(const render::Step& s, const eng::DrawItem& it, uint64_t& look,
                           render::Box& reach) {
    look = render::itemSignature(it);
    float x0 = s.cx, y0 = s.cy, x1 = s.cx, y1 = s.cy;
    auto mix = [&look](uint64_t v) { look = (look ^ v) * 1099511628211ull; };
    if (it.kind == eng::DrawItem::Label) {
        LabelPlace p;
        if (!placeLabel(it, p)) {
            reach = {};
            return;
        }
        // The text's picture (a quantised size while it scales) is part of its look.
        mix(static_cast<uint64_t>(p.t->w) << 32 | static_cast<uint32_t>(p.t->h));
        if (it.rotation == 0) {
            x0 = p.c.x + p.x;
            y0 = p.c.y + p.y;
            x1 = x0 + p.tw;
            y1 = y0 + p.th;
        } else {
            x0 = p.c.x - p.reach;
            y0 = p.c.y - p.reach;
            x1 = p.c.x + p.reach;
            y1 = p.c.y + p.reach;
        }
    } else {
        // A sprite without its picture is drawn as a fill of its whole box.
        const float ppu = mapping_.pixelsPerUnit();
        float ex = std::max(s.w, std::fabs(it.size.x) * ppu) * 0.5f;
        float ey = std::max(s.h, std::fabs(it.size.y) * ppu) * 0.5f;
        if (s.turned) ex = ey = std::hypot(ex, ey);
        x0 = s.cx - ex;
        y0 = s.cy - ey;
        x1 = s.cx + ex;
        y1 = s.cy + ey;
        mix(static_cast<uint64_t>(s.picture.w) << 32 | static_cast<uint32_t>(s.picture.h));
        mix(static_cast<uint64_t>(s.picture.exact) << 8 | static_cast<uint64_t>(s.flip));
    }
    // Two pixels of slack: filtering and edges that round outwards.
    reach = render::intersect(
        s.clip, render::Box{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                            static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2});
}

void SdlRenderer::drawFrame() {
    framePending_ = false;
    const eng::DrawList& list = list_;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    // Every picture the frame needs is made first (several at once), so that the
    // walk, looking for what hides what, finds them made.
    prepareSprites();
    walk_.skipHidden = skipHidden;
    walk_.place(list, mapping_, facts_);
    const std::vector<render::Step>& steps = walk_.walk(list, facts_);
    const render::Box whole{0, 0, ow, oh};
    redraw_.assign(1, whole);
    bool intoKept = false;
    if (keepsShown()) {
        damage_.begin(whole, render::viewSignature(list, mapping_));
        for (const render::Step& s : walk_.placed()) {
            const eng::DrawItem& it = list.items[s.item];
            uint64_t look = 0;
            render::Box reach;
            damageOf(s, it, look, reach);
            damage_.add(it.object, static_cast<int>(it.kind), look, reach);
        }
        const std::vector<render::Box>& boxes = damage_.finish();
        if (skipRepeats && boxes.empty()) {
            // Nothing changed: the window keeps showing it (a capture that reads it
            // has it drawn whole, but from the window's own surface, which holds it).
            framePending_ = !surfaceWindow_;
            unshown_ = true;
            return;
        }
        if (surfaceWindow_) {
            // The window's surface holds the frame shown: only the boxes are redrawn
            // (all of it after a resize or when it was spoilt).
            if (skipRepeats) redraw_ = boxes;
        } else if (skipRepeats && render::Damage::area(boxes) * 3 <= whole.area() && keepTexture(ow, oh)) {
            // A few boxes are redrawn in the kept frame and it is copied to the window
            // (a screen of pixels); a frame changed over much of it is cheaper drawn
            // whole into the window.
            intoKept = true;
            if (keptValid_) redraw_ = boxes;
        }
    }
    ++framesDrawn;
    if (intoKept) SDL_SetRenderTarget(sdl_, keptTex_);
    for (const render::Box& box : redraw_)
        drawBox(steps, box, box.x0 == 0 && box.y0 == 0 && box.x1 == ow && box.y1 == oh);
    redrawnPixels = render::Damage::area(redraw_);
    if (surfaceWindow_) shownBoxes_.insert(shownBoxes_.end(), redraw_.begin(), redraw_.end());
    if (intoKept) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_SetTextureBlendMode(keptTex_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, keptTex_, nullptr, nullptr);
        keptValid_ = true;
    } else {
        keptValid_ = false;  // the window has a frame the kept one lacks
    }
}

void SdlRenderer::drawBox(const std::vector<render::Step>& steps, const render::Box& box, bool whole) {
    const eng::DrawList& list = list_;
    const FrameRect fr = mapping_.frame;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    box_ = box;
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipSet_ = false;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    const SDL_Rect boxRect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    const bool letterboxed = fr.x != 0 || fr.y != 0 || fr.w != ow || fr.h != oh;
    if (letterboxed) {
        const eng::Color bar = eng::Color::hex(kLetterboxColour);
        SDL_SetRenderDrawColor(sdl_, channel(bar.r), channel(bar.g), channel(bar.b), 255);
        if (whole)
            SDL_RenderClear(sdl_);
        else
            SDL_RenderFillRect(sdl_, &boxRect);
    }
    const bool direct = drawsDirect();
    const render::Box covered = walk_.covered();
    // The background goes down only where no opaque picture will cover it.
    if (!walk_.backgroundHidden()) {
        SDL_SetRenderDrawColor(sdl_, channel(list.background.r), channel(list.background.g),
                               channel(list.background.b), 255);
        if (direct) {
            const uint8_t rgba[4] = {channel(list.background.r), channel(list.background.g),
                                     channel(list.background.b), 255};
            const render::Box in = render::intersect(box, render::Box{fr.x, fr.y, fr.x + fr.w, fr.y + fr.h});
            const PixelBox all{in.x0, in.y0, in.x1, in.y1};
            const PixelBox hidden{covered.x0, covered.y0, covered.x1, covered.y1};
            memory().fill(all, all, rgba, &hidden);
        } else if (letterboxed || !whole) {
            const render::Box in = render::intersect(box, render::Box{fr.x, fr.y, fr.x + fr.w, fr.y + fr.h});
            const SDL_Rect r{in.x0, in.y0, in.x1 - in.x0, in.y1 - in.y0};
            if (!in.empty()) SDL_RenderFillRect(sdl_, &r);
        } else {
            SDL_RenderClear(sdl_);
        }
    }

    for (const render::Step& step : steps) {
        const eng::DrawItem& it = list.items[step.item];
        setClip(it);
        if (clipW_ <= 0 || clipH_ <= 0) continue;
        // What a later opaque picture covers is left undrawn: in memory pixel by
        // pixel, through the renderer for plain copies (in up to four pieces).
        const PixelBox hiddenBox{step.hidden.x0, step.hidden.y0, step.hidden.x1, step.hidden.y1};
        const PixelBox* hidden = step.hidden.empty() ? nullptr : &hiddenBox;
        switch (it.kind) {
            case eng::DrawItem::Sprite:
                drawSprite(it, hidden);
                break;
            case eng::DrawItem::Fill:
                drawFill(it, it.color, hidden);
                break;
            case eng::DrawItem::Label:
                drawLabel(it);
                break;
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipSet_ = false;
}

float SdlRenderer::Facts::aspect(const std::string& sprite) {
    const SvgDoc* doc = r->svg(sprite);
    return doc ? doc->aspect : 0;
}

bool SdlRenderer::Facts::opaqueCore(const eng::DrawItem& it, const render::Step& s, render::Box& core) {
    const SpriteKey key = r->spriteKey(it.sprite, s.picture.w, s.picture.h, s.flip, r->drawsDirect());
    const CachedTexture* found = r->sprites_.find(key);
    if (!found) return false;
    const CachedTexture& t = *found;
    if (t.w != s.picture.w || t.h != s.picture.h) return false;
    // An opaque picture kept as it is covers all of its box.
    const PixelBox c = t.picture ? t.picture->core() : (t.opaque ? PixelBox{0, 0, t.w, t.h} : t.core);
    core = {c.x0, c.y0, c.x1, c.y1};
    return true;
}

bool SdlRenderer::showsInClip(eng::Vec2 c, float w, float h, float rotation) const {
    return showsIn(FrameRect{clipX_, clipY_, clipW_, clipH_}, c, w, h, rotation);
}

bool SdlRenderer::showsIn(const FrameRect& clip, eng::Vec2 c, float w, float h, float rotation) {
    return render::DrawWalk::reaches({clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}, c.x, c.y, w, h,
                                     rotation);
}

bool SdlRenderer::drawsDirect() const {
    if (!target_ || SDL_MUSTLOCK(target_)) return false;
    const Uint32 f = target_->format->format;
    return f == SDL_PIXELFORMAT_RGBA32 || f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

MemoryTarget& SdlRenderer::memory() {
    // What was queued before lands first.
    SDL_RenderFlush(sdl_);
    memory_.bind({static_cast<uint8_t*>(target_->pixels), target_->w, target_->h, target_->pitch}, bgra_);
    return memory_;
}

void SdlRenderer::copyAround(const CachedTexture& t, int x, int y, const PixelBox* hidden) {
    const PixelBox box{std::max(x, clipX_), std::max(y, clipY_), std::min(x + t.w, clipX_ + clipW_),
                       std::min(y + t.h, clipY_ + clipH_)};
    render::Box pieces[4];
    const int n = piecesAround(box, hidden, pieces);
    if (n == 0) {
        const SDL_Rect dst{x, y, t.w, t.h};
        SDL_RenderCopy(sdl_, t.tex, nullptr, &dst);
        return;
    }
    // Above, below, left of and right of the hidden box; a piece copied 1:1 lands on
    // the pixels the whole copy would have given it.
    for (int k = 0; k < n; ++k) {
        const render::Box& p = pieces[k];
        const SDL_Rect src{p.x0 - x, p.y0 - y, p.x1 - p.x0, p.y1 - p.y0};
        const SDL_Rect dst{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
        SDL_RenderCopy(sdl_, t.tex, &src, &dst);
    }
}

void SdlRenderer::copyTurned(const CachedTexture& t, const SDL_FRect& dst, float rotation,
                             const SDL_FPoint* pivot) {
    if (!software_) {
        SDL_RenderCopyExF(sdl_, t.tex, nullptr, &dst, -rotation, pivot, SDL_FLIP_NONE);
        return;
    }
    // The software renderer turns a copy through a temporary surface; a textured
    // quad draws the same turn straight into the frame.
    const float px = pivot ? pivot->x : dst.w * 0.5f, py = pivot ? pivot->y : dst.h * 0.5f;
    const float ox = dst.x + px, oy = dst.y + py;
    const float rad = rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(t.tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(t.tex, &a);
    const float corners[4][2] = {{-px, -py}, {dst.w - px, -py}, {dst.w - px, dst.h - py}, {-px, dst.h - py}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];  // screen axes, y down
        // Counter-clockwise on screen: y runs down, so the turn's sine changes sign.
        v[i].position = {ox + x * cs + y * sn, oy - x * sn + y * cs};
        v[i].color = SDL_Color{r, g, b, a};
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, t.tex, v, 4, idx, 6);
}

void SdlRenderer::setClip(const eng::DrawItem& it) {
    const FrameRect ic = itemClip(mapping_, it);
    const render::Box c = render::intersect(box_, render::Box{ic.x, ic.y, ic.x + ic.w, ic.y + ic.h});
    const int x0 = c.x0, y0 = c.y0, w = c.x1 - c.x0, h = c.y1 - c.y0;
    if (clipSet_ && x0 == clipX_ && y0 == clipY_ && w == clipW_ && h == clipH_) return;
    clipX_ = x0;
    clipY_ = y0;
    clipW_ = w;
    clipH_ = h;
    clipSet_ = true;
    if (w > 0 && h > 0) {
        const SDL_Rect r{x0, y0, w, h};
        SDL_RenderSetClipRect(sdl_, &r);
    }
}

void SdlRenderer::drawFill(const eng::DrawItem& it, eng::Color col, const PixelBox* hidden) {
    const float ppu = mapping_.pixelsPerUnit();
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    const float hw = std::fabs(it.size.x) * ppu * 0.5f, hh = std::fabs(it.size.y) * ppu * 0.5f;
    const SDL_Color sc{channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
    if (sc.a == 0) return;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    const float rot = std::fmod(it.rotation, 360.0f);
    if (rot == 0 && drawsDirect()) {
        // Pixels whose centres lie inside, as the renderer fills them.
        const PixelBox box{
            static_cast<int>(std::ceil(c.x - hw - 0.5f)), static_cast<int>(std::ceil(c.y - hh - 0.5f)),
            static_cast<int>(std::ceil(c.x + hw - 0.5f)), static_cast<int>(std::ceil(c.y + hh - 0.5f))};
        const uint8_t rgba[4] = {sc.r, sc.g, sc.b, sc.a};
        memory().fill(clipBox(), box, rgba, hidden);
        return;
    }
    if (rot == 0) {
        SDL_SetRenderDrawColor(sdl_, sc.r, sc.g, sc.b, sc.a);
        // The pixels it fills (their centres inside), cut to the clip.
        const PixelBox box{std::max(clipX_, static_cast<int>(std::ceil(c.x - hw - 0.5f))),
                           std::max(clipY_, static_cast<int>(std::ceil(c.y - hh - 0.5f))),
                           std::min(clipX_ + clipW_, static_cast<int>(std::ceil(c.x + hw - 0.5f))),
                           std::min(clipY_ + clipH_, static_cast<int>(std::ceil(c.y + hh - 0.5f)))};
        render::Box pieces[4];
        const int n = piecesAround(box, hidden, pieces);
        if (n == 0) {
            const SDL_FRect r{c.x - hw, c.y - hh, hw * 2, hh * 2};
            SDL_RenderFillRectF(sdl_, &r);
            return;
        }
        // A shade over the screen under an opaque window: above, below, left and
        // right of what the window covers.
        for (int k = 0; k < n; ++k) {
            const render::Box& p = pieces[k];
            const SDL_Rect r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
            SDL_RenderFillRect(sdl_, &r);
        }
        return;
    }
    // Counter-clockwise in the world is counter-clockwise on screen; screen y runs down.
    const float rad = it.rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];  // y up
        v[i].position = {c.x + x * cs - y * sn, c.y - (x * sn + y * cs)};
        v[i].color = sc;
        v[i].tex_coord = {0, 0};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, nullptr, v, 4, idx, 6);
}

SdlRenderer::CachedTexture SdlRenderer::makeTexture(SDL_Surface* surf, int knownOpaque) {
    CachedTexture t;
    if (textureFormat_ && surf->format->format != textureFormat_) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, textureFormat_, 0);
        if (conv) {
            SDL_FreeSurface(surf);
            surf = conv;
        }
    }
    // A picture with no transparent pixel is copied without blending (far faster on
    // the software renderer) whenever it is drawn unfaded.
    if (knownOpaque >= 0) {
        t.opaque = knownOpaque == 1;
    } else if (surf->format->BytesPerPixel == 4 && surf->format->Amask && SDL_LockSurface(surf) == 0) {
        const Uint32 amask = surf->format->Amask;
        bool opaque = true;
        for (int y = 0; y < surf->h && opaque; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) +
                                                              static_cast<size_t>(y) * surf->pitch);
            for (int x = 0; x < surf->w; ++x)
                if ((row[x] & amask) != amask) {
                    opaque = false;
                    break;
                }
        }
        SDL_UnlockSurface(surf);
        t.opaque = opaque;
    }
    t.tex = SDL_CreateTextureFromSurface(sdl_, surf);
    t.w = surf->w;
    t.h = surf->h;
    t.bytes = static_cast<size_t>(surf->w) * static_cast<size_t>(surf->h) * 4;
    SDL_FreeSurface(surf);
    if (t.tex) {
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
    }
    return t;
}

const SvgDoc* SdlRenderer::svg(const std::string& name) {
    auto data = svgData_.find(name);
    if (data != svgData_.end()) return &data->second;
    if (missing_.count("art:" + name)) return nullptr;
    bool ok = false;
    std::string bytes = readFile(assetDir_ + "/art/" + name + ".svg", ok);
    if (!ok) {
        missing_.insert("art:" + name);
        eng::log("missing sprite " + name);
        return nullptr;
    }
    return &svgData_.emplace(name, SvgDoc::parse(std::move(bytes))).first->second;
}

void SdlRenderer::setSpriteDiskCache(std::string dir) {
    diskCache_ = std::move(dir);
    // A folder left over its bound (by an older version, or a bound since made
    // smaller) comes back within it even when this run writes nothing.
    if (!diskCache_.empty())
        pool().addInBackground(
            [dir = diskCache_, limit = spriteDiskCacheBytes] { pruneSpriteFiles(dir, limit); });
}

std::string SdlRenderer::defaultSpriteDiskCache() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/operator-isle/sprites";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/operator-isle/sprites";
    return "";
}

int SdlRenderer::spriteId(const std::string& name) {
    auto it = spriteIds_.find(name);
    if (it != spriteIds_.end()) return it->second;
    const int id = static_cast<int>(spriteIds_.size());
    spriteIds_.emplace(name, id);
    return id;
}

namespace {

// Mirrors a w by h RGBA picture in place: bit 0 left-right, bit 1 upside down.
void mirror(uint8_t* pixels, int w, int h, int flip) {
    const auto row = [&](int y) {
        return reinterpret_cast<Uint32*>(pixels + static_cast<size_t>(y) * w * 4);
    };
    if (flip & 1)
        for (int y = 0; y < h; ++y) std::reverse(row(y), row(y) + w);
    if (flip & 2)
        for (int y = 0; y < h / 2; ++y) std::swap_ranges(row(y), row(y) + w, row(h - 1 - y));
}

// A picture this large is rasterised in columns of at least kColumnWidth pixels, on
// several threads at once, each from the whole document with its view box cut to
// the column. Each column runs through every row of the picture, as the whole
// would: nanosvg steps an edge from its top down, so its pixels come out as the
// whole picture's (to a level of a channel where an edge crosses a seam).
constexpr int64_t kColumnsFrom = 128 * 1024;
constexpr int kColumnWidth = 120;
constexpr int kMostColumns = 12;

int columnsFor(const SvgDoc& doc, int w, int h) {
    const int64_t px = static_cast<int64_t>(w) * h;
    if (px < kColumnsFrom || doc.aspect <= 0) return 1;
    return static_cast<int>(
        std::clamp<int64_t>(std::min<int64_t>(w / kColumnWidth, px / (kColumnsFrom / 2)), 1, kMostColumns));
}

}  // namespace

SdlRenderer::SpriteKey SdlRenderer::spriteKey(const std::string& name, int w, int h, int flip,
                                              bool asPicture) {
    return (static_cast<uint64_t>(spriteId(name)) << 35) | (static_cast<uint64_t>(w) << 19) |
           (static_cast<uint64_t>(h) << 3) | (asPicture ? 4u : 0u) | static_cast<uint64_t>(flip & 3);
}

std::string SdlRenderer::cachePathOf(const SvgDoc& doc, int w, int h, int flip) const {
    if (diskCache_.empty()) return {};
    char file[96];
    std::snprintf(file, sizeof file, "/%016llx-%dx%d-%d.sp", static_cast<unsigned long long>(doc.hash), w, h,
                  flip & 3);
    return diskCache_ + file;
}

void SdlRenderer::prepareMemory(std::shared_ptr<uint8_t> block, size_t bytes, bool afterPictures) {
    if (afterPictures) {
        memoryAfterPictures_.emplace_back(std::move(block), bytes);
        return;
    }
    // In pieces on several helpers, before they take anything else.
    constexpr size_t kPiece = size_t{2} << 20;
    for (size_t at = 0; at < bytes; at += kPiece)
        pool().addInBackground(
            [block, at, n = std::min(kPiece, bytes - at)] { populatePixels(block.get() + at, n); });
}

TaskPool& SdlRenderer::pool() {
    if (!pool_) {
        // Every core this process may run on but the caller's, up to 15 helpers: a
        // level's first frame makes a score of pictures at once.
        const unsigned cores = usableCores();
        // SDL keeps a thread's error text in storage it frees only when asked.
        pool_ =
            std::make_unique<TaskPool>(static_cast<int>(std::min(cores - 1, 15u)), [] { SDL_TLSCleanup(); });
    }
    return *pool_;
}

// A picture made on the helpers: read from disk, or rasterised in pieces.
struct SdlRenderer::PictureBatch {
    struct Made {
        SpritePicture pic;
        bool fromDisk = false;
        std::atomic<bool> failed{false};
        std::string error;  // why, from the piece that failed first (SDL's errors are per thread)
        std::atomic<int> piecesLeft{0};
        Picture* prepared = nullptr;
    };
    std::vector<SpriteJob> jobs;
    std::vector<Made> made;
};

void SdlRenderer::makePictures(const std::vector<SpriteJob>& jobs, const std::function<void()>& meanwhile) {
    finishPictures(*startPictures(jobs), meanwhile);
}

std::unique_ptr<SdlRenderer::PictureBatch> SdlRenderer::startPictures(const std::vector<SpriteJob>& jobs) {
    // Each picture is read from disk or rasterised (a large one in columns, see
    // kColumnsFrom), then mirrored, looked over and prepared for drawing, all on the
    // helpers; the caller meanwhile does its own work, then helps.
    auto batch = std::make_unique<PictureBatch>();
    batch->jobs = jobs;
    batch->made = std::vector<PictureBatch::Made>(jobs.size());
    PictureBatch* b = batch.get();
    const auto finish = [b, bgra = bgra_](size_t i) {
        PictureBatch::Made& m = b->made[i];
        const SpriteJob& j = b->jobs[i];
        auto* px = const_cast<uint8_t*>(m.pic.pixels.get());
        if (!m.fromDisk) {
            mirror(px, j.w, j.h, j.flip & 3);
            m.pic.opaque = allOpaque(px, j.w, j.h, static_cast<size_t>(j.w) * 4);
        }
        // An opaque picture is copied as it is until something needs more of it.
        if (j.asPicture && !m.pic.opaque) m.prepared = new Picture(px, j.w, j.h, j.w * 4, bgra);
    };
    // Reading comes first; then the largest pieces, so that the last to start are small.
    std::vector<TaskPool::Item> reads;
    reads.reserve(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        reads.push_back(
            {kReadFirst, [this, b, finish, i] {
                 const SpriteJob& j = b->jobs[i];
                 PictureBatch::Made& m = b->made[i];
                 const std::string path = cachePathOf(*j.doc, j.w, j.h, j.flip);
                 if (!path.empty() && readSpriteFile(path, {j.doc->hash, j.w, j.h, j.flip & 3}, m.pic)) {
                     m.fromDisk = true;
                     finish(i);
                     return;
                 }
                 m.pic.pixels = allocatePixels(static_cast<size_t>(j.w) * static_cast<size_t>(j.h) * 4);
                 m.pic.w = j.w;
                 m.pic.h = j.h;
                 if (!m.pic.pixels) {
                     m.error = "out of memory";
                     m.failed = true;
                     return;
                 }
                 const int columns = columnsFor(*j.doc, j.w, j.h);
                 m.piecesLeft = columns;
                 for (int c = 0; c < columns; ++c) {
                     const int x0 = j.w * c / columns, cols = j.w * (c + 1) / columns - x0;
                     pool().add(static_cast<double>(cols) * j.h, [b, finish, i, x0, cols] {
                         const SpriteJob& job = b->jobs[i];
                         PictureBatch::Made& pic = b->made[i];
                         uint8_t* out =
                             const_cast<uint8_t*>(pic.pic.pixels.get()) + static_cast<size_t>(x0) * 4;
                         if (!rasteriseSvg(*job.doc, job.w, job.h, x0, cols, out, job.w * 4) &&
                             !pic.failed.exchange(true))
                             pic.error = IMG_GetError();
                         // The last piece done sees every other's failure.
                         if (pic.piecesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1 && !pic.failed)
                             finish(i);
                     });
                 }
             }});
    // All in at once: a helper that starts early would make the rest wait.
    pool().add(std::move(reads));
    return batch;
}

void SdlRenderer::finishPictures(PictureBatch& batch, const std::function<void()>& meanwhile) {
    pool().run(meanwhile);
    for (size_t i = 0; i < batch.jobs.size(); ++i) {
        const SpriteJob& j = batch.jobs[i];
        PictureBatch::Made& m = batch.made[i];
        if (m.fromDisk) {
            ++spriteDiskHits;
        } else {
            ++spriteRasterisations;
            if (m.failed) {
                if (missing_.insert("art:" + j.name).second)
                    eng::log("unreadable sprite " + j.name + ": " + m.error);
                svgData_.erase(j.name);
                continue;
            }
            const std::string path = cachePathOf(*j.doc, j.w, j.h, j.flip);
            if (!path.empty())
                unwritten_.push_back({path, SpriteFileKey{j.doc->hash, j.w, j.h, j.flip & 3}, m.pic});
        }
        keepPicture(j, m.pic, m.prepared);
    }
}

SdlRenderer::CachedTexture* SdlRenderer::keepPicture(const SpriteJob& job, SpritePicture& pic,
                                                     Picture* prepared) {
    CachedTexture t;
    if (job.asPicture) {
        t.picture = prepared;
        if (!prepared) t.plain = pic.pixels;
        t.w = pic.w;
        t.h = pic.h;
        t.opaque = pic.opaque;
        t.bytes = prepared ? prepared->bytes() : static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h) * 4;
    } else {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic.pixels.get()), pic.w,
                                                               pic.h, 32, pic.w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surf) return nullptr;
        t = makeTexture(surf, pic.opaque ? 1 : 0);
        if (!t.tex) return nullptr;
        if (!t.opaque) t.core = opaqueCoreOf(pic.pixels.get(), pic.w, pic.h, static_cast<size_t>(pic.w) * 4);
    }
    const SpriteKey key = spriteKey(job.name, job.w, job.h, job.flip, job.asPicture);
    return keep(sprites_, key, t, spriteCacheLimit, spriteCacheBytesLimit);
}

SdlRenderer::CachedTexture* SdlRenderer::spriteTexture(const std::string& name, int w, int h, int flip,
                                                       bool asPicture) {
    const SpriteKey key = spriteKey(name, w, h, flip, asPicture);
    if (CachedTexture* t = sprites_.find(key)) return t;
    const SvgDoc* data = svg(name);
    if (!data) return nullptr;
    makePictures({SpriteJob{data, name, w, h, flip & 3, asPicture}});
    return sprites_.find(key);
}

Picture* SdlRenderer::pictureOf(CachedTexture& t) {
    if (!t.picture && t.plain) {
        t.picture = new Picture(t.plain.get(), t.w, t.h, t.w * 4, bgra_);
        t.bytes = t.picture->bytes();
        t.plain.reset();
    }
    return t.picture;
}

const TurnedPicture* SdlRenderer::heldTurn(const eng::DrawItem& it, const SpriteCopy& s, const Picture& pic,
                                           int& x, int& y) {
    if (!walk_.lasting(render::sizeKey(it))) return nullptr;
    // The box's corner to a quarter pixel and the turn to its step: a slow spin or a
    // tilted sprite sliding by whole pixels reuses the picture.
    const int64_t qx = render::placeStep(s.c.x - s.w * 0.5f), qy = render::placeStep(s.c.y - s.h * 0.5f);
    const TurnKey key{spriteKey(it.sprite, s.rw, s.rh, s.flip, true),
                      std::bit_cast<uint32_t>(s.w),
                      std::bit_cast<uint32_t>(s.h),
                      render::turnStep(it.rotation),
                      static_cast<int>(qx & 3),
                      static_cast<int>(qy & 3)};
    const TurnedPicture* held = turned_.find(key);
    if (!held) {
        constexpr float q = 1.0f / render::kPlaceSteps;
        TurnedPicture made = turnPicture(pic, static_cast<float>(key.qx) * q, static_cast<float>(key.qy) * q,
                                         s.w, s.h, static_cast<float>(key.step) * render::kTurnStep);
        ++turnedPicturesMade;
        const size_t bytes = made.picture.bytes();
        held = &turned_.insert(key, std::move(made), bytes);
    }
    static_assert(render::kPlaceSteps == 4);
    x = static_cast<int>(qx >> 2) + held->left;
    y = static_cast<int>(qy >> 2) + held->top;
    return held;
}

bool SdlRenderer::spriteCopy(const eng::DrawItem& it, const PixelBox& clip, SpriteCopy& cp) {
    const float ppu = mapping_.pixelsPerUnit();
    spritePixels(it, ppu, cp.ew, cp.eh, &cp.w, &cp.h);
    if (cp.w < 0.25f || cp.h < 0.25f) return false;
    cp.turned = std::fmod(it.rotation, 360.0f) != 0;
    cp.c = mapping_.toPixel(it.centre);
    // A still, unturned sprite is drawn from a texture of exactly its size, in one
    // plain copy; a changing or turned one from a few rounded sizes, shared.
    // Very large pictures (a long map) are rasterised no larger than a texture may be.
    const bool exact = steadySize(it) && !cp.turned;
    const render::PictureSize p = render::pictureSize(cp.w, cp.h, exact, cp.turned, maxTextureSize_);
    cp.rw = p.w;
    cp.rh = p.h;
    cp.x = static_cast<int>(std::lround(cp.c.x - cp.ew * 0.5f));
    cp.y = static_cast<int>(std::lround(cp.c.y - cp.eh * 0.5f));
    // A plain copy lands on whole pixels: one that only touches the clip's edge (the
    // background's mirrored sides beside a 9:16 frame) shows nothing, and its picture
    // is not needed.
    if (exact && cp.rw == cp.ew && cp.rh == cp.eh &&
        (cp.x >= clip.x1 || cp.y >= clip.y1 || cp.x + cp.ew <= clip.x0 || cp.y + cp.eh <= clip.y0))
        return false;
    // Mirroring is rasterised into the texture, so a mirrored copy is a plain one too.
    cp.flip = (it.size.x < 0 ? 1 : 0) | (it.size.y < 0 ? 2 : 0);
    cp.shows = true;
    return true;
}

SdlRenderer::SpriteCopy SdlRenderer::placeSprite(const eng::DrawItem& it) {
    SpriteCopy s;
    const FrameRect clip = itemClip(mapping_, it);
    if (!spriteCopy(it, PixelBox{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}, s)) return s;
    s.t = it.sprite.empty() ? nullptr : spriteTexture(it.sprite, s.rw, s.rh, s.flip, drawsDirect());
    s.plain = s.t && !s.turned && s.t->w == s.ew && s.t->h == s.eh;
    return s;
}

std::vector<SdlRenderer::SpriteJob> SdlRenderer::spriteJobs() {
    const eng::DrawList& list = list_;
    const float ppu = mapping_.pixelsPerUnit();
    const bool direct = drawsDirect();
    std::vector<SpriteJob> jobs;
    std::vector<SpriteKey> keys;
    for (size_t i = 0; i < list.count; ++i) {
        const eng::DrawItem& it = list.items[i];
        if (it.kind != eng::DrawItem::Sprite || it.sprite.empty()) continue;
        const FrameRect clip = itemClip(mapping_, it);
        if (clip.w <= 0 || clip.h <= 0 ||
            !showsIn(clip, mapping_.toPixel(it.centre), std::fabs(it.size.x) * ppu,
                     std::fabs(it.size.y) * ppu, it.rotation))
            continue;
        SpriteCopy cp;
        if (!spriteCopy(it, PixelBox{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h}, cp)) continue;
        const SpriteKey key = spriteKey(it.sprite, cp.rw, cp.rh, cp.flip, direct);
        if (sprites_.contains(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        const SvgDoc* doc = svg(it.sprite);
        if (!doc) continue;
        keys.push_back(key);
        jobs.push_back({doc, it.sprite, cp.rw, cp.rh, cp.flip, direct});
    }
    // Only what the cache can hold at once; the rest is made as it is drawn.
    if (jobs.size() + sprites_.size() > spriteCacheLimit) jobs.clear();
    return jobs;
}

void SdlRenderer::prepareSprites() {
    const std::vector<SpriteJob> jobs = spriteJobs();
    // A frame with nothing new (most) leaves the helpers asleep.
    if (!jobs.empty())
        makePictures(jobs, [this] { prepareLabels(); });
    else
        prepareLabels();
    // Memory wanted soon after is backed now that the pictures' own is in use.
    for (auto& [block, bytes] : std::exchange(memoryAfterPictures_, {}))
        prepareMemory(std::move(block), bytes);
}

void SdlRenderer::drawSprite(const eng::DrawItem& it, const PixelBox* hidden) {
    const SpriteCopy s = placeSprite(it);
    if (!s.shows) return;
    CachedTexture* t = s.t;
    const bool turned = s.turned;
    const float w = s.w, h = s.h;
    if (!t) {
        if (it.sprite.empty()) {
            drawFill(it, it.color, hidden);
        } else {
            eng::DrawItem magenta = it;
            drawFill(magenta, eng::Color{1, 0, 1, 1}, hidden);
        }
        return;
    }
    const eng::Vec2 c = s.c;
    const Uint8 alpha = channel(it.color.a);
    if (t->picture || t->plain) {
        MemoryTarget& m = memory();
        const Tint tint{channel(it.color.r), channel(it.color.g), channel(it.color.b), alpha};
        if (s.plain && t->plain && t->opaque && tint.plain()) {
            m.copyOpaque(clipBox(), t->plain.get(), t->w, t->h, s.x, s.y, hidden);
            return;
        }
        Picture* pic = pictureOf(*t);
        if (s.plain)
            m.picture(clipBox(), *pic, s.x, s.y, tint, hidden);
        else if (!turned)
            m.pictureScaled(clipBox(), *pic, c.x - w * 0.5f, c.y - h * 0.5f, w, h, tint, hidden);
        else if (int tx = 0, ty = 0; const TurnedPicture* held = heldTurn(it, s, *pic, tx, ty))
            m.picture(clipBox(), held->picture, tx, ty, tint, hidden);
        else
            m.pictureTurned(clipBox(), *pic, c.x - w * 0.5f, c.y - h * 0.5f, w, h, it.rotation, tint, hidden);
        return;
    }
    SDL_SetTextureColorMod(t->tex, channel(it.color.r), channel(it.color.g), channel(it.color.b));
    SDL_SetTextureAlphaMod(t->tex, alpha);
    SDL_SetTextureBlendMode(t->tex, t->opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (turned) {
        const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        copyTurned(*t, dst, it.rotation, nullptr);
    } else if (s.plain) {
        copyAround(*t, s.x, s.y, hidden);
    } else {
        const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        SDL_RenderCopyF(sdl_, t->tex, nullptr, &dst);
    }
}

TTF_Font* SdlRenderer::font(const std::string& name, int px) {
    const auto key = std::make_pair(name, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (missing_.count("font:" + name)) return nullptr;
    if (fonts_.size() >= 96) {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    const std::string path = assetDir_ + "/fonts/" + name + ".ttf";
    // SDL_ttf opens the file itself, and would wait on a pipe: a regular file only.
    std::string why;
    TTF_Font* f = eng::openForReading(path, why).fd ? TTF_OpenFont(path.c_str(), px) : nullptr;
    if (!f) {
        missing_.insert("font:" + name);
        eng::log("missing font " + path + ": " + (why.empty() ? std::string(TTF_GetError()) : why));
        return nullptr;
    }
    fonts_.emplace(key, f);
    return f;
}

SdlRenderer::CachedTexture* SdlRenderer::textTexture(const std::string& text, const std::string& fontName,
                                                     int px, int wrap, eng::HAlign align, uint32_t rgb) {
    const TextView view{text, fontName, px, wrap, static_cast<int>(align), rgb};
    if (CachedTexture* t = texts_.find(view)) return t;
    const TextKey key{text, fontName, px, wrap, static_cast<int>(align), rgb};
    TTF_Font* f = font(fontName, px);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, align == eng::HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == eng::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                        255};
    SDL_Surface* surf = nullptr;
    if (auto set = textSurfaces_.find(view); set != textSurfaces_.end()) {
        surf = set->second;  // set ahead, on a helper
        textSurfaces_.erase(set);
    } else {
        surf = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, static_cast<Uint32>(std::max(wrap, 0)));
        ++textRasterisations;
    }
    if (!surf) return nullptr;
    if (surfacesOnly_) {
        // A helper sets a first frame's texts while the SDL renderer is being made:
        // they become textures when the frame is drawn.
        textSurfaces_.emplace(key, surf);
        return nullptr;
    }
    CachedTexture t = makeTexture(surf);
    if (!t.tex) return nullptr;
    return keep(texts_, key, t, textCacheLimit, textCacheBytesLimit);
}

int SdlRenderer::measuredWidth(const std::string& text, const std::string& fontName, int px, TTF_Font* f) {
    const TextView view{text, fontName, px, 0, 0, 0};
    if (auto it = widths_.find(view); it != widths_.end()) return it->second;
    if (widths_.size() >= 1024) widths_.clear();
    const int w = widestLine(f, text);
    widths_.emplace(TextKey{text, fontName, px, 0, 0, 0}, w);
    return w;
}

SdlRenderer::CachedTexture* SdlRenderer::labelText(const eng::DrawItem& it, float& scale, float& fitPx) {
    if (it.text.empty() || it.color.a <= 0) return nullptr;
    const float ppu = mapping_.pixelsPerUnit();
    float pxSize = std::fabs(it.fontSize) * ppu;
    if (pxSize < 1.0f) return nullptr;
    const std::string& fontName = it.font.empty() ? "body" : it.font;
    const float boxW = std::fabs(it.size.x) * ppu;
    const bool wrapped = it.wrap && boxW > 0;
    fitPx = it.fitWidth > 0 ? it.fitWidth * ppu : 0;
    // A label whose size holds is set in the nearest whole pixel size and copied as
    // it was rasterised; a growing or shrinking one comes from a few rounded sizes.
    const bool steady = steadySize(it);
    const auto pick = [steady](float px) {
        return steady ? std::clamp(static_cast<int>(std::lround(px)), 1, 512)
                      : std::min(render::steppedSide(px), 512);
    };
    int q = pick(pxSize);
    if (fitPx > 0 && !wrapped) {
        // Too wide a text is set in a smaller size (measured, not rasterised), so it
        // stays as sharp as any other label of that size.
        if (TTF_Font* f = font(fontName, q)) {
            const float wide =
                static_cast<float>(measuredWidth(it.text, fontName, q, f)) * pxSize / static_cast<float>(q);
            if (wide > fitPx) {
                pxSize *= fitPx / wide;
                if (pxSize < 1.0f) return nullptr;
                q = pick(pxSize);
            }
        }
    }
    // drawn size / rasterised size
    scale = steady ? 1.0f : pxSize / static_cast<float>(q);
    const int wrap = wrapped ? std::max(1, static_cast<int>(std::floor(boxW / scale))) : 0;
    const uint32_t rgb = (static_cast<uint32_t>(channel(it.color.r)) << 16) |
                         (static_cast<uint32_t>(channel(it.color.g)) << 8) | channel(it.color.b);
    return textTexture(it.text, fontName, q, wrap, it.align, rgb);
}

void SdlRenderer::prepareLabels() {
    const eng::DrawList& list = list_;
    for (size_t i = 0; i < list.count; ++i) {
        const eng::DrawItem& it = list.items[i];
        if (it.kind != eng::DrawItem::Label) continue;
        const FrameRect clip = itemClip(mapping_, it);
        if (clip.w <= 0 || clip.h <= 0) continue;
        float scale = 1, fitPx = 0;
        labelText(it, scale, fitPx);
    }
}

bool SdlRenderer::placeLabel(const eng::DrawItem& it, LabelPlace& p) {
    float scale = 1, fitPx = 0;
    CachedTexture* t = labelText(it, scale, fitPx);
    if (!t) return false;
    const float ppu = mapping_.pixelsPerUnit();
    const float boxW = std::fabs(it.size.x) * ppu, boxH = std::fabs(it.size.y) * ppu;
    float tw = t->w * scale, th = t->h * scale;
    if (fitPx > 0 && tw > fitPx) {  // the rendered line may run a little wider than measured
        th *= fitPx / tw;
        tw = fitPx;
    }
    // Place the text inside its box (or, with no box, against the object's centre).
    float x = 0, y = 0;  // top-left relative to the box centre, screen axes
    switch (it.align) {
        case eng::HAlign::Left:
            x = -boxW * 0.5f;
            break;
        case eng::HAlign::Center:
            x = -tw * 0.5f;
            break;
        case eng::HAlign::Right:
            x = boxW * 0.5f - tw;
            break;
    }
    if (boxH > 0) {
        switch (it.valign) {
            case eng::VAlign::Top:
                y = -boxH * 0.5f;
                break;
            case eng::VAlign::Middle:
                y = -th * 0.5f;
                break;
            case eng::VAlign::Bottom:
                y = boxH * 0.5f - th;
                break;
        }
    } else {
        y = -th * 0.5f;
    }
    const float ex = std::max(std::fabs(x), std::fabs(x + tw)),
                ey = std::max(std::fabs(y), std::fabs(y + th));
    p = {t, x, y, tw, th, it.rotation == 0 ? 0 : std::hypot(ex, ey), mapping_.toPixel(it.centre)};
    return true;
}

void SdlRenderer::drawLabel(const eng::DrawItem& it) {
    LabelPlace p;
    if (!placeLabel(it, p)) return;
    CachedTexture* t = p.t;
    const float x = p.x, y = p.y, tw = p.tw, th = p.th, reach = p.reach;
    const eng::Vec2 c = p.c;
    // Out of sight once its text is placed: left out.
    if (it.rotation == 0 ? !showsInClip({c.x + x + tw * 0.5f, c.y + y + th * 0.5f}, tw, th, 0)
                         : !showsInClip(c, 2 * reach, 2 * reach, 0))
        return;
    SDL_SetTextureAlphaMod(t->tex, channel(it.color.a));
    SDL_SetTextureColorMod(t->tex, 255, 255, 255);
    const SDL_FRect dst{c.x + x, c.y + y, tw, th};
    if (it.rotation == 0 && tw == static_cast<float>(t->w) && th == static_cast<float>(t->h)) {
        const SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), t->w,
                             t->h};
        SDL_RenderCopy(sdl_, t->tex, nullptr, &whole);
    } else if (it.rotation == 0) {
        SDL_RenderCopyF(sdl_, t->tex, nullptr, &dst);
    } else {
        const SDL_FPoint pivot{-x, -y};  // the box centre, relative to the text's corner
        copyTurned(*t, dst, it.rotation, &pivot);
    }
}

}  // namespace platform
