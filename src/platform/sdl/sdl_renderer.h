// Draws the world's frames with an SDL renderer (a window's or a software one over
// a surface). SVG art is rasterised at the exact pixel size it is drawn (mirrored
// copies included) and cached, so a still sprite costs one plain copy a frame; a
// sprite whose size is changing is drawn from a few cached sizes instead, and a
// turned one from one texture through a textured quad. Offscreen and in a window's
// own surface, sprites and fills are drawn straight into the frame's memory instead
// (render/frame_pixels.h): clear parts skipped, opaque parts copied, only the edges
// blended. Labels are rasterised once per distinct text, font, size, wrap width and
// colour and kept, so an unchanged label costs only a copy in later frames. (Text is rasterised in its colour
// rather than tinted when drawn: a tinted copy is many times slower on the software renderer, and label
// colours rarely change.) Whatever lies outside the frame is left out. A steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/services.h"
#include "engine/world.h"
#include "platform/sdl/svg_doc.h"
#include "render/damage.h"
#include "render/draw_walk.h"
#include "render/frame_pixels.h"
#include "render/frame_signature.h"
#include "render/memory_target.h"
#include "render/picture_cache.h"
#include "render/sprite_store.h"
#include "render/task_pool.h"
#include "render/view_mapping.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
struct SDL_FRect;
struct SDL_FPoint;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;

namespace platform {

class SdlRenderer : public eng::Renderer {
public:
    // Textures are made on sdl; art, fonts come from assetDir/art, assetDir/fonts.
    SdlRenderer(SDL_Renderer* sdl, std::string assetDir);
    // A window whose SDL renderer is made only when a frame is first drawn, read or
    // shown, by makeSdl (null when it cannot be made; the renderer then draws
    // nothing and broken() holds): until then the output is taken to be w by h
    // pixels. Making a software GL's context takes longer than anything else at
    // start, so the first frame's pictures and label texts are read, rasterised and
    // set on the helpers meanwhile.
    SdlRenderer(std::function<SDL_Renderer*()> makeSdl, int w, int h, std::string assetDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws the frame into the renderer's current target (or, when drawing only on
    // demand, keeps what it shows until the frame is read). The world was laid out
    // for the size the back end reported from its event pump.
    void render(const eng::DrawList& list) override;
    // Offscreen, nothing needs a frame's pixels unless they are read: with this on,
    // render() only lays out and takes the frame's draw list, and the frame is drawn
    // when readOutput() (a capture, a screenshot) first asks for it, exactly as it
    // would have been drawn at once. Off by default.
    void setDrawOnlyWhenRead(bool on) { drawOnlyWhenRead_ = on; }
    uint64_t framesDrawn = 0;  // frames actually rasterised

    // With a window, frames are drawn into a texture the size of the window's
    // pixels, so the last frame can still be read after it was shown. Off (the
    // default), frames go straight into the window's back buffer, readable until
    // they are shown.
    void setUseFrameTexture(bool on) { useFrameTexture_ = on; }
    // Pictures are converted to this pixel format (0: as they come) before they
    // become textures; the software renderer copies its own format fastest.
    void setTextureFormat(uint32_t sdlPixelFormat) { textureFormat_ = sdlPixelFormat; }
    bool frameTextureActive() const { return frameTex_ != nullptr; }
    // The renderer is SDL's software one over the window's own surface: frames are
    // drawn straight into that memory, which keeps the frame shown, so a frame that
    // changed in a few places is redrawn there in those boxes only and only they are
    // put on the screen (a GL back buffer holds nothing defined once presented).
    void setWindowSurface(SDL_Window* window);
    bool drawsIntoWindowSurface() const { return surfaceWindow_ != nullptr; }
    // The boxes of the window's surface that the last present() put on the screen.
    const std::vector<render::Box>& putBoxes() const { return putBoxes_; }
    // The last frame stays readable after it was shown (a frame texture, or the
    // window's surface).
    bool keepsShownFrame() const { return frameTex_ || surfaceWindow_; }
    // The surface a software renderer draws into: sprites and fills are then drawn
    // straight into it (filtered, blended, allocating nothing).
    void setTargetSurface(SDL_Surface* s) { target_ = s; }
    // Shows the last frame in the window.
    void present();
    // What the window shows was spoilt from outside (uncovered, say): the next frame
    // is drawn and shown even if it repeats the last.
    void forgetShown() {
        repeats_.forget();
        damage_.forget();
    }
    // Reads a rectangle of the last frame's output (rows from the top, RGBA bytes),
    // letterbox bars included; r null reads all of it. False when unavailable.
    bool readOutput(const FrameRect* r, std::vector<uint8_t>& rgba, int& w, int& h);
    // The same into memory of the caller's (rows pitch bytes apart); r is required.
    bool readOutput(const FrameRect* r, uint8_t* rgba, int pitch);
    // The output's size in pixels (the window's drawable, or the surface).
    void outputSize(int& w, int& h) const;
    // The SDL renderer drawn with (null until it is made).
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    // Its SDL renderer could not be made: nothing is drawn.
    bool broken() const { return !sdl_ && !makeSdl_; }

    // The output rectangle and mapping of the last frame drawn (or of the output's
    // current size before any).
    FrameRect frame() const;
    const ViewMapping& lastMapping() const { return mapping_; }

    // Rasterised sprites are also kept on disk in this folder (created when needed),
    // by the SVG file's content, size and mirroring, so a later start reads them
    // instead of rasterising again; empty (the default) keeps none. The pictures a
    // frame makes are written (on a helper) from when the next frame is rendered;
    // the renderer finishes writing them as it closes.
    void setSpriteDiskCache(std::string dir);
    // Has the system back a large block of memory on a helper thread (see
    // populatePixels): at once, while the scene is built and its pictures made,
    // or, with afterPictures, once the next frame's pictures are made (so that
    // it is not in use alongside their working memory).
    void prepareMemory(std::shared_ptr<uint8_t> block, size_t bytes, bool afterPictures = false);
    // The user's cache folder for them: $XDG_CACHE_HOME/operator-isle/sprites, else
    // ~/.cache/operator-isle/sprites; empty when neither can be told.
    static std::string defaultSpriteDiskCache();

    // Counters for tests and benchmarks: how often text and SVG were rasterised,
    // and how many sprites came from the disk cache instead.
    uint64_t textRasterisations = 0;
    uint64_t spriteRasterisations = 0;
    uint64_t spriteDiskHits = 0;
    size_t spriteCacheLimit = 200;              // textures kept
    size_t spriteCacheBytesLimit = 192u << 20;  // and their memory
    // The disk cache's bound: a level's pictures at 1080 x 1920 take about 15 MB, so
    // this keeps every scene at a couple of window sizes.
    uint64_t spriteDiskCacheBytes = uint64_t{128} << 20;
    // Turned copies kept as pictures of their own while their turn holds (frames
    // drawn in memory: offscreen and a window's own surface).
    size_t turnedCacheBytesLimit = size_t{16} << 20;
    uint64_t turnedPicturesMade = 0;
    size_t textCacheLimit = 400;
    size_t textCacheBytesLimit = size_t{256} << 20;

    // Offscreen, pixels that a later opaque picture covers wholly are not drawn
    // (the frame is the same either way); off, everything is drawn.
    bool skipHidden = true;
    // A window leaves a frame that repeats the one it shows undrawn; off, every
    // frame is drawn (benchmarks timing what a changing frame costs).
    bool skipRepeats = true;
    // A window redraws only the boxes that changed since the frame shown
    // (render/damage.h): in its own surface, which keeps that frame; with a GL
    // renderer, in a texture of its own that is then copied to the window (a frame
    // changed over much of the window is drawn straight into it instead). Off:
    // every frame is drawn whole.
    bool drawChangesOnly = true;
    // Output pixels of the boxes the last frame drawn redrew.
    int64_t redrawnPixels = 0;
    // Pixels the renderer's own loops have put into a frame in memory, counted as the
    // clears, fills and copies of an SDL renderer are (see MemoryTarget).
    double directPixels() const { return memory_.pixels(); }

    size_t spriteCacheSize() const { return sprites_.size(); }
    size_t textCacheSize() const { return texts_.size(); }

private:
    struct CachedTexture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        size_t bytes = 0;
        bool opaque = false;         // every pixel opaque: copied without blending when not faded
        PixelBox core;               // a texture's box of opaque pixels (what a plain copy hides)
        Picture* picture = nullptr;  // instead of tex, for drawing straight into the frame
        // Or, until something needs its Picture, an opaque picture's own RGBA pixels
        // (a mapped sprite file or its own memory), copied straight into the frame.
        std::shared_ptr<const uint8_t> plain;
    };
    // A picture to make: read from disk or rasterised before the frame draws it.
    struct SpriteJob {
        const SvgDoc* doc = nullptr;
        std::string name;
        int w = 0, h = 0, flip = 0;
        bool asPicture = false;
    };
    // A sprite texture: the sprite's name (as an interned number), its size and its
    // mirroring, packed into one number.
    using SpriteKey = uint64_t;
    // text, font, pixel size, wrap width, alignment, colour (0xRRGGBB); looked up
    // through a view of it, so a lookup copies no string.
    template <class Str>
    struct TextKeyOf {
        Str text, font;
        int px = 0, wrap = 0, align = 0;
        uint32_t rgb = 0;
    };
    using TextKey = TextKeyOf<std::string>;
    using TextView = TextKeyOf<std::string_view>;
    struct TextHash {
        using is_transparent = void;
        template <class S>
        size_t operator()(const TextKeyOf<S>& k) const;
    };
    struct TextEq {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const TextKeyOf<A>& a, const TextKeyOf<B>& b) const {
            return a.px == b.px && a.wrap == b.wrap && a.align == b.align && a.rgb == b.rgb &&
                   std::string_view(a.text) == std::string_view(b.text) &&
                   std::string_view(a.font) == std::string_view(b.font);
        }
    };

    // Makes the SDL renderer if it is still to be made (see the constructor) and
    // takes the pictures made meanwhile; false when there is none.
    bool haveSdl();
    // What the SDL renderer tells of itself: texture limits, software or not.
    void adoptSdl();
    void drawFrame();
    // Keeps the frame's draw list and places it on an output of ow by oh pixels.
    void takeList(const eng::DrawList& drawList, int ow, int oh);
    // Puts the frame's steps down within box (every clip cut to it); whole: the box
    // is the whole output.
    void drawBox(const std::vector<render::Step>& steps, const render::Box& box, bool whole);
    // Does the window keep its frame in keptTex_ (see drawChangesOnly)?
    bool keepsShown() const {
        return drawChangesOnly && (!target_ || surfaceWindow_) && !frameTex_ && !drawOnlyWhenRead_;
    }
    // The frame is drawn for a window (its back buffer or its own surface).
    bool forWindow() const { return (!target_ || surfaceWindow_) && !frameTex_; }

    // keptTex_ made at the output's size; false when it cannot be.
    bool keepTexture(int w, int h);
    // What an item placed as s looks like and the pixels it may touch.
    void damageOf(const render::Step& s, const eng::DrawItem& it, uint64_t& look, render::Box& reach);
    bool steadySize(const eng::DrawItem& it) const { return walk_.steady(render::sizeKey(it)); }
    // A sprite item's drawn size in output pixels, rounded (and, when asked, exact).
    void spritePixels(const eng::DrawItem& it, float ppu, int& w, int& h, float* fw = nullptr,
                      float* fh = nullptr);
    // Where and from what a sprite item is drawn.
    struct SpriteCopy {
        CachedTexture* t = nullptr;  // null: no picture (drawn as a fill)
        bool shows = false;          // big enough to draw at all
        bool turned = false;
        bool plain = false;  // one copy at its own size, top-left pixel at (x, y)
        float w = 0, h = 0;  // drawn size in output pixels
        int ew = 0, eh = 0;  // and rounded
        int rw = 0, rh = 0;  // the picture's size
        int x = 0, y = 0;
        int flip = 0;  // mirrored: bit 0 left-right, bit 1 upside down
        eng::Vec2 c;   // centre, output pixels
    };
    SpriteCopy placeSprite(const eng::DrawItem& it);
    // What the walk asks about pictures: their shapes, and what of them is opaque.
    struct Facts : render::PictureFacts {
        SdlRenderer* r = nullptr;
        float aspect(const std::string& sprite) override;
        bool opaqueCore(const eng::DrawItem& it, const render::Step& s, render::Box& core) override;
    };
    Facts facts_;
    render::DrawWalk walk_;
    // hidden: pixels left undrawn (a later picture covers them), or null.
    void drawSprite(const eng::DrawItem& it, const PixelBox* hidden);
    void drawFill(const eng::DrawItem& it, eng::Color c, const PixelBox* hidden = nullptr);
    void drawLabel(const eng::DrawItem& it);
    // Where a label's text goes: its top-left corner (x, y) relative to the box
    // centre c, its drawn size, and for a turned one how far it reaches from c.
    struct LabelPlace {
        CachedTexture* t = nullptr;
        float x = 0, y = 0, tw = 0, th = 0, reach = 0;
        eng::Vec2 c;
    };
    bool placeLabel(const eng::DrawItem& it, LabelPlace& p);  // false: no text
    // A label's text as rasterised (cached), and how it is drawn: scaled by `scale`,
    // at most fitPx wide (0: any width). Null when it shows nothing.
    CachedTexture* labelText(const eng::DrawItem& it, float& scale, float& fitPx);
    // Rasterises the frame's label texts ahead of drawing them.
    void prepareLabels();
    void setClip(const eng::DrawItem& it);
    // Does a box of w by h output pixels centred at c, turned by rotation degrees,
    // reach into the current clip?
    bool showsInClip(eng::Vec2 c, float w, float h, float rotation) const;
    static bool showsIn(const FrameRect& clip, eng::Vec2 c, float w, float h, float rotation);
    // The copy a sprite item needs within clip; false when it shows nothing.
    bool spriteCopy(const eng::DrawItem& it, const PixelBox& clip, SpriteCopy& copy);
    SpriteKey spriteKey(const std::string& name, int w, int h, int flip, bool asPicture);
    // Makes every picture the frame's sprites need that is not kept yet before any
    // is drawn, several at once on helper threads.
    void prepareSprites();
    // Makes the pictures: each from its sprite file when one is kept, else rasterised
    // (a large one in columns); logged where one cannot be made.
    void makePictures(const std::vector<SpriteJob>& jobs, const std::function<void()>& meanwhile = {});
    // The same in two halves: the work goes to the helpers, then (run with the
    // caller helping) the pictures are kept as textures.
    struct PictureBatch;
    std::unique_ptr<PictureBatch> startPictures(const std::vector<SpriteJob>& jobs);
    void finishPictures(PictureBatch& batch, const std::function<void()>& meanwhile = {});
    // The pictures the frame's sprites need that are not kept yet.
    std::vector<SpriteJob> spriteJobs();
    TaskPool& pool();  // started on first use
    CachedTexture* keepPicture(const SpriteJob& job, SpritePicture& pic, Picture* prepared);
    std::string cachePathOf(const SvgDoc& doc, int w, int h, int flip) const;
    Picture* pictureOf(CachedTexture& t);
    // A turned sprite whose size, turn step and quarter-pixel place are likely to
    // last a few frames, as a picture of its own (made now if need be) and the frame
    // pixel to put its top-left at; null for a turn that changes every frame.
    const TurnedPicture* heldTurn(const eng::DrawItem& it, const SpriteCopy& s, const Picture& pic, int& x,
                                  int& y);
    struct TurnKey {
        SpriteKey picture = 0;
        uint32_t w = 0, h = 0;  // the drawn size's bits
        int step = 0, qx = 0, qy = 0;
        bool operator==(const TurnKey&) const = default;
    };
    struct TurnHash {
        size_t operator()(const TurnKey& k) const {
            uint64_t v = k.picture;
            for (uint64_t x : {uint64_t{k.w}, uint64_t{k.h}, uint64_t(k.step << 4 | k.qx << 2 | k.qy)})
                v = (v ^ x) * 0x100000001b3ull;
            return static_cast<size_t>(v);
        }
    };
    // A texture copied 1:1 with its top-left pixel at (x, y), within the clip, leaving
    // out the hidden box (null: none).
    void copyAround(const CachedTexture& t, int x, int y, const PixelBox* hidden);
    // A texture drawn turned by rotation degrees about its centre, or (with pivot)
    // about a point relative to dst's corner.
    void copyTurned(const CachedTexture& t, const SDL_FRect& dst, float rotation, const SDL_FPoint* pivot);
    // flip: bit 0 mirrors left-right, bit 1 upside down.
    // asPicture: kept as a Picture for drawing straight into the frame, not a texture.
    CachedTexture* spriteTexture(const std::string& name, int w, int h, int flip, bool asPicture = false);
    // Is there a frame in memory to draw straight into? Then the frame's memory, and
    // what was queued to the renderer before is drawn first.
    bool drawsDirect() const;
    MemoryTarget& memory();
    PixelBox clipBox() const { return {clipX_, clipY_, clipX_ + clipW_, clipY_ + clipH_}; }
    CachedTexture* textTexture(const std::string& text, const std::string& font, int px, int wrap,
                               eng::HAlign align, uint32_t rgb);
    // The widest line of a text at a font and size, measured once and kept.
    int measuredWidth(const std::string& text, const std::string& font, int px, TTF_Font* f);
    // knownOpaque: -1 when not known yet (then the pixels are looked at).
    CachedTexture makeTexture(SDL_Surface* surf, int knownOpaque = -1);
    TTF_Font* font(const std::string& name, int px);
    int spriteId(const std::string& name);
    // Keeps a picture in a cache within the given limits (its oldest going first).
    template <class C, class K>
    CachedTexture* keep(C& cache, const K& key, CachedTexture t, size_t maxItems, size_t maxBytes);
    static void release(CachedTexture& t);

    SDL_Renderer* sdl_;
    std::string assetDir_;
    // Until sdl_ is made: how, the output's size meanwhile, the first frame's
    // pictures being made and its label texts set (surfaces not yet textures).
    std::function<SDL_Renderer*()> makeSdl_;
    int pendingW_ = 0, pendingH_ = 0;
    std::unique_ptr<PictureBatch> early_;
    bool drawAtPresent_ = false;  // a frame rendered before sdl_ was made
    bool surfacesOnly_ = false;   // label texts go to textSurfaces_ (on a helper)
    std::unordered_map<TextKey, SDL_Surface*, TextHash, TextEq> textSurfaces_;
    ViewMapping mapping_;
    render::PictureCache<SpriteKey, CachedTexture> sprites_{spriteCacheBytesLimit, &SdlRenderer::release};
    render::PictureCache<TurnKey, TurnedPicture, TurnHash> turned_{turnedCacheBytesLimit};
    render::PictureCache<TextKey, CachedTexture, TextHash, TextEq> texts_{textCacheBytesLimit,
                                                                          &SdlRenderer::release};
    std::unordered_map<TextKey, int, TextHash, TextEq> widths_;  // measured labels (wrap 0)
    std::unordered_map<std::string, int> spriteIds_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    eng::DrawList list_;  // the frame's, as render() was given it
    bool drawOnlyWhenRead_ = false;
    render::RepeatFrames repeats_;
    bool unshown_ = false;  // this frame repeats the one shown: not drawn, not presented
    bool framePending_ = false;
    bool software_ = false;
    std::string diskCache_;
    SDL_Surface* target_ = nullptr;
    SDL_Window* surfaceWindow_ = nullptr;  // target_ is this window's surface
    bool bgra_ = false;                    // the frame in memory is B, G, R, A
    MemoryTarget memory_;                  // target_, drawn into by the renderer's own loops
    std::vector<render::Box> shownBoxes_;  // the surface's boxes still to put on the screen
    std::vector<render::Box> putBoxes_;
    std::set<std::string> missing_;  // art and fonts already reported missing
    // An SVG file split around its root tag, so it can be rasterised to fill any
    // width and height (the picture stretches as the quad it is drawn on does).
    const SvgDoc* svg(const std::string& name);        // null (reported once) when missing
    std::unordered_map<std::string, SvgDoc> svgData_;  // by sprite name
    std::unique_ptr<TaskPool> pool_;
    std::vector<std::pair<std::shared_ptr<uint8_t>, size_t>> memoryAfterPictures_;
    // Pictures rasterised for a frame, to be kept on disk once it is drawn.
    struct UnwrittenSprite {
        std::string path;
        SpriteFileKey key;
        SpritePicture pic;
    };
    std::vector<UnwrittenSprite> unwritten_;
    void writeSpriteFiles();  // hands them to a helper, which writes them one after another
    bool useFrameTexture_ = false;
    uint32_t textureFormat_ = 0;
    int maxTextureSize_ = 4096;
    SDL_Texture* frameTex_ = nullptr;
    int frameTexW_ = 0, frameTexH_ = 0;
    render::Damage damage_;
    std::vector<render::Box> redraw_;
    render::Box box_;  // the box being drawn: every clip is cut to it
    SDL_Texture* keptTex_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    bool keptValid_ = false;  // keptTex_ holds the frame shown
    bool clipSet_ = false;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
};

}  // namespace platform
