// Draws the world's frames with an SDL renderer (a window's or a software one over
// a surface). SVG art is rasterised at the size it is drawn and cached; labels are
// rasterised once per distinct text, font, size, wrap width and colour and kept, so
// an unchanged label costs only a copy in later frames. (Text is rasterised in its
// colour rather than tinted when drawn: a tinted copy is many times slower on the
// software renderer, and label colours rarely change.)
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/services.h"
#include "engine/world.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace platform {

// Where the game's frame lies on the output: a rectangle of output pixels.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Frame shapes from 9:21 (tall phones) to 3:4 (tablets) fill the output; an output
// outside that range shows the nearest allowed shape centred between bars.
inline constexpr float kMinAspect = 9.0f / 21.0f;
inline constexpr float kMaxAspect = 3.0f / 4.0f;
inline constexpr unsigned kLetterboxColour = 0x0B4F8A;
FrameRect fitFrame(int outputW, int outputH);

// The mapping from world units to output pixels for one frame.
struct ViewMapping {
    FrameRect frame;
    eng::Vec2 centre;
    float viewHeight = 10;
    float pixelsPerUnit() const { return frame.h > 0 ? frame.h / viewHeight : 1.0f; }
    // World point -> output pixel (y down), and back.
    eng::Vec2 toPixel(eng::Vec2 w) const;
    eng::Vec2 toWorld(eng::Vec2 px) const;
};
// The mapping the world's main camera gives for a frame rect (centre 0,0 and a
// 10-unit view when the world has no camera).
ViewMapping cameraMapping(const eng::World& world, FrameRect frame);

class SdlRenderer : public eng::Renderer {
public:
    // Textures are made on sdl; art, fonts come from assetDir/art, assetDir/fonts.
    SdlRenderer(SDL_Renderer* sdl, std::string assetDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Lays out the world, sets its screen size to the frame and draws the frame
    // into the renderer's current target.
    void render(eng::World& world) override;

    // With a window, frames are drawn into a texture the size of the window's
    // pixels, so the last frame can still be read after it was shown.
    void setUseFrameTexture(bool on) { useFrameTexture_ = on; }
    // Pictures are converted to this pixel format (0: as they come) before they
    // become textures; the software renderer copies its own format fastest.
    void setTextureFormat(uint32_t sdlPixelFormat) { textureFormat_ = sdlPixelFormat; }
    bool frameTextureActive() const { return frameTex_ != nullptr; }
    // Shows the last frame in the window.
    void present();
    // Reads a rectangle of the last frame's output (rows from the top, RGBA bytes),
    // letterbox bars included; r null reads all of it. False when unavailable.
    bool readOutput(const FrameRect* r, std::vector<uint8_t>& rgba, int& w, int& h);
    // The output's size in pixels (the window's drawable, or the surface).
    void outputSize(int& w, int& h) const;

    // The output rectangle and mapping of the last frame drawn (or of the output's
    // current size before any).
    FrameRect frame() const;
    const ViewMapping& lastMapping() const { return mapping_; }

    // Counters for tests and benchmarks: how often text and SVG were rasterised.
    uint64_t textRasterisations = 0;
    uint64_t spriteRasterisations = 0;
    size_t spriteCacheLimit = 200;              // textures kept
    size_t spriteCacheBytesLimit = 192u << 20;  // and their memory
    size_t textCacheLimit = 400;

    size_t spriteCacheSize() const { return sprites_.size(); }
    size_t textCacheSize() const { return texts_.size(); }

private:
    struct CachedTexture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        size_t bytes = 0;
    };
    using SpriteKey = std::tuple<std::string, int, int>;
    // text, font, pixel size, wrap width, alignment, colour (0xRRGGBB)
    using TextKey = std::tuple<std::string, std::string, int, int, int, uint32_t>;
    template <class K>
    struct Lru {
        std::list<K> order;  // most recent first
        std::map<K, std::pair<CachedTexture, typename std::list<K>::iterator>> items;
        size_t bytes = 0;
        size_t size() const { return items.size(); }
    };

    void drawSprite(const eng::DrawItem& it);
    void drawFill(const eng::DrawItem& it, eng::Color c);
    void drawLabel(const eng::DrawItem& it);
    void setClip(const eng::DrawItem& it);
    CachedTexture* spriteTexture(const std::string& name, int w, int h);
    CachedTexture* textTexture(const std::string& text, const std::string& font, int px, int wrap,
                               eng::HAlign align, uint32_t rgb);
    CachedTexture makeTexture(SDL_Surface* surf);
    TTF_Font* font(const std::string& name, int px);
    template <class K>
    CachedTexture* lookup(Lru<K>& lru, const K& key);
    template <class K>
    void insert(Lru<K>& lru, const K& key, CachedTexture t, size_t maxItems, size_t maxBytes);
    template <class K>
    void clear(Lru<K>& lru);

    SDL_Renderer* sdl_;
    std::string assetDir_;
    ViewMapping mapping_;
    Lru<SpriteKey> sprites_;
    Lru<TextKey> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> missing_;  // art and fonts already reported missing
    // An SVG file split around its root tag, so it can be rasterised to fill any
    // width and height (the picture stretches as the quad it is drawn on does).
    struct SvgDoc {
        std::string head, attrs, tail, viewBox;
        std::string original;
        bool sizable = false;
        float aspect = 0;  // width / height of its view box, 0 if unknown
        std::string sizedTo(int w, int h) const;
    };
    static SvgDoc parseSvg(std::string text);
    const SvgDoc* svg(const std::string& name);        // null (reported once) when missing
    std::unordered_map<std::string, SvgDoc> svgData_;  // by sprite name
    bool useFrameTexture_ = false;
    uint32_t textureFormat_ = 0;
    int maxTextureSize_ = 4096;
    SDL_Texture* frameTex_ = nullptr;
    int frameTexW_ = 0, frameTexH_ = 0;
    bool clipSet_ = false;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
};

}  // namespace platform
