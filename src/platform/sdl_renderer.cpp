#include "platform/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace platform {

namespace {

// Sizes rasterised for art and text: exact up to 32 pixels, then rounded up to a
// step of at most 1/16 of the size, so a growing or shrinking picture reuses a few
// textures (drawn at most 6 % smaller) instead of rasterising every frame.
int quantise(float px) {
    int n = static_cast<int>(std::ceil(px - 1e-3f));
    if (n < 1) n = 1;
    if (n <= 32) return n;
    int step = 1;
    while (step * 32 <= n) step *= 2;
    step /= 2;
    return (n + step - 1) / step * step;
}

Uint8 channel(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<Uint8>(std::lround(c * 255.0f));
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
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

FrameRect fitFrame(int outputW, int outputH) {
    FrameRect f{0, 0, std::max(outputW, 1), std::max(outputH, 1)};
    const float aspect = static_cast<float>(f.w) / static_cast<float>(f.h);
    if (aspect < kMinAspect) {
        const int h = std::clamp(static_cast<int>(std::lround(f.w / kMinAspect)), 1, f.h);
        f.y = (f.h - h) / 2;
        f.h = h;
    } else if (aspect > kMaxAspect) {
        const int w = std::clamp(static_cast<int>(std::lround(f.h * kMaxAspect)), 1, f.w);
        f.x = (f.w - w) / 2;
        f.w = w;
    }
    return f;
}

eng::Vec2 ViewMapping::toPixel(eng::Vec2 w) const {
    const float ppu = pixelsPerUnit();
    return {frame.x + frame.w * 0.5f + (w.x - centre.x) * ppu,
            frame.y + frame.h * 0.5f - (w.y - centre.y) * ppu};
}

eng::Vec2 ViewMapping::toWorld(eng::Vec2 px) const {
    const float ppu = pixelsPerUnit();
    return {centre.x + (px.x - frame.x - frame.w * 0.5f) / ppu,
            centre.y + (frame.y + frame.h * 0.5f - px.y) / ppu};
}

ViewMapping cameraMapping(const eng::World& world, FrameRect frame) {
    ViewMapping m;
    m.frame = frame;
    if (eng::Camera* cam = world.mainCamera()) {
        const eng::Vec3 p = cam->gameObject().position();
        m.centre = {p.x, p.y};
        m.viewHeight = 2 * cam->orthographicSize;
    }
    if (!(m.viewHeight > 0)) m.viewHeight = eng::kViewHeight;
    return m;
}

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, std::string assetDir)
    : sdl_(sdl), assetDir_(std::move(assetDir)) {
    TTF_Init();  // counted: each renderer pairs it with a TTF_Quit
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    mapping_.frame = fitFrame(w, h);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
        const int most = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                                  info.max_texture_height > 0 ? info.max_texture_height : 4096);
        maxTextureSize_ = std::clamp(most, 256, 4096);
    }
}

SdlRenderer::~SdlRenderer() {
    clear(sprites_);
    clear(texts_);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (frameTex_) SDL_DestroyTexture(frameTex_);
    TTF_Quit();
}

FrameRect SdlRenderer::frame() const { return mapping_.frame; }

template <class K>
SdlRenderer::CachedTexture* SdlRenderer::lookup(Lru<K>& lru, const K& key) {
    auto it = lru.items.find(key);
    if (it == lru.items.end()) return nullptr;
    lru.order.splice(lru.order.begin(), lru.order, it->second.second);
    return &it->second.first;
}

template <class K>
void SdlRenderer::insert(Lru<K>& lru, const K& key, CachedTexture t, size_t maxItems, size_t maxBytes) {
    while (!lru.order.empty() && (lru.items.size() + 1 > maxItems || lru.bytes + t.bytes > maxBytes)) {
        auto victim = lru.items.find(lru.order.back());
        lru.bytes -= victim->second.first.bytes;
        SDL_DestroyTexture(victim->second.first.tex);
        lru.items.erase(victim);
        lru.order.pop_back();
    }
    lru.order.push_front(key);
    lru.bytes += t.bytes;
    lru.items.emplace(key, std::make_pair(t, lru.order.begin()));
}

template <class K>
void SdlRenderer::clear(Lru<K>& lru) {
    for (auto& [key, v] : lru.items) SDL_DestroyTexture(v.first.tex);
    lru.items.clear();
    lru.order.clear();
    lru.bytes = 0;
}

void SdlRenderer::outputSize(int& w, int& h) const {
    w = h = 0;
    if (useFrameTexture_) {
        SDL_Texture* target = SDL_GetRenderTarget(sdl_);
        if (target) SDL_SetRenderTarget(sdl_, nullptr);
        SDL_GetRendererOutputSize(sdl_, &w, &h);
        if (target) SDL_SetRenderTarget(sdl_, target);
    } else {
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    }
}

void SdlRenderer::present() {
    if (frameTex_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, frameTex_, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl_);
}

bool SdlRenderer::readOutput(const FrameRect* r, std::vector<uint8_t>& rgba, int& w, int& h) {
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

void SdlRenderer::render(eng::World& world) {
    int ow = 0, oh = 0;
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
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    const FrameRect fr = fitFrame(ow, oh);
    if (world.screenWidth() != fr.w || world.screenHeight() != fr.h) world.setScreenSize(fr.w, fr.h);
    world.updateLayout();
    const eng::DrawList list = eng::buildDrawList(world);
    mapping_.frame = fr;
    mapping_.centre = list.cameraCentre;
    mapping_.viewHeight = list.viewHeight > 0 ? list.viewHeight : eng::kViewHeight;

    SDL_RenderSetClipRect(sdl_, nullptr);
    clipSet_ = false;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    const bool letterboxed = fr.x != 0 || fr.y != 0 || fr.w != ow || fr.h != oh;
    if (letterboxed) {
        const eng::Color bar = eng::Color::hex(kLetterboxColour);
        SDL_SetRenderDrawColor(sdl_, channel(bar.r), channel(bar.g), channel(bar.b), 255);
        SDL_RenderClear(sdl_);
    }
    SDL_SetRenderDrawColor(sdl_, channel(list.background.r), channel(list.background.g),
                           channel(list.background.b), 255);
    if (letterboxed) {
        const SDL_Rect r{fr.x, fr.y, fr.w, fr.h};
        SDL_RenderFillRect(sdl_, &r);
    } else {
        SDL_RenderClear(sdl_);
    }

    for (const eng::DrawItem& it : list.items) {
        // Leave out what lies wholly outside the frame (scrolled-away map pieces);
        // a label without a box may reach any width, so it is always drawn.
        if (it.kind != eng::DrawItem::Label || (it.size.x != 0 && it.size.y != 0)) {
            const float ppu = mapping_.pixelsPerUnit();
            const eng::Vec2 c = mapping_.toPixel(it.centre);
            float radius = 0.5f * std::hypot(it.size.x * ppu, it.size.y * ppu) + 2;
            if (it.kind == eng::DrawItem::Label) radius += it.fontSize * ppu * 2;  // overflowing lines
            if (c.x + radius < fr.x || c.x - radius > fr.x + fr.w || c.y + radius < fr.y ||
                c.y - radius > fr.y + fr.h)
                continue;
        }
        setClip(it);
        if (clipW_ <= 0 || clipH_ <= 0) continue;
        switch (it.kind) {
            case eng::DrawItem::Sprite:
                drawSprite(it);
                break;
            case eng::DrawItem::Fill:
                drawFill(it, it.color);
                break;
            case eng::DrawItem::Label:
                drawLabel(it);
                break;
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    clipSet_ = false;
}

void SdlRenderer::setClip(const eng::DrawItem& it) {
    const FrameRect fr = mapping_.frame;
    int x0 = fr.x, y0 = fr.y, x1 = fr.x + fr.w, y1 = fr.y + fr.h;
    if (it.hasClip) {
        const eng::Vec2 tl = mapping_.toPixel({it.clip.x, it.clip.y + it.clip.h});
        const eng::Vec2 br = mapping_.toPixel({it.clip.x + it.clip.w, it.clip.y});
        x0 = std::max(x0, static_cast<int>(std::lround(tl.x)));
        y0 = std::max(y0, static_cast<int>(std::lround(tl.y)));
        x1 = std::min(x1, static_cast<int>(std::lround(br.x)));
        y1 = std::min(y1, static_cast<int>(std::lround(br.y)));
    }
    const int w = x1 - x0, h = y1 - y0;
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

void SdlRenderer::drawFill(const eng::DrawItem& it, eng::Color col) {
    const float ppu = mapping_.pixelsPerUnit();
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    const float hw = std::fabs(it.size.x) * ppu * 0.5f, hh = std::fabs(it.size.y) * ppu * 0.5f;
    const SDL_Color sc{channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
    if (sc.a == 0) return;
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    const float rot = std::fmod(it.rotation, 360.0f);
    if (rot == 0) {
        const SDL_FRect r{c.x - hw, c.y - hh, hw * 2, hh * 2};
        SDL_SetRenderDrawColor(sdl_, sc.r, sc.g, sc.b, sc.a);
        SDL_RenderFillRectF(sdl_, &r);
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

SdlRenderer::CachedTexture SdlRenderer::makeTexture(SDL_Surface* surf) {
    CachedTexture t;
    if (textureFormat_ && surf->format->format != textureFormat_) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, textureFormat_, 0);
        if (conv) {
            SDL_FreeSurface(surf);
            surf = conv;
        }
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

SdlRenderer::SvgDoc SdlRenderer::parseSvg(std::string text) {
    SvgDoc d;
    d.original = std::move(text);
    const std::string& t = d.original;
    size_t open = t.find("<svg");
    while (open != std::string::npos && open + 4 < t.size() &&
           !std::isspace(static_cast<unsigned char>(t[open + 4])))
        open = t.find("<svg", open + 4);
    if (open == std::string::npos) return d;
    const size_t close = t.find('>', open);
    if (close == std::string::npos) return d;
    size_t end = close;
    if (end > open && t[end - 1] == '/') --end;
    // Attributes of the root tag: name="value" or name='value'.
    std::string width, height;
    size_t i = open + 4;
    while (i < end) {
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        const size_t nameStart = i;
        while (i < end && t[i] != '=' && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        const std::string attr = t.substr(nameStart, i - nameStart);
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (i >= end || t[i] != '=') break;
        ++i;
        while (i < end && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
        if (i >= end || (t[i] != '"' && t[i] != '\'')) return d;
        const char quote = t[i];
        const size_t valueEnd = t.find(quote, i + 1);
        if (valueEnd == std::string::npos || valueEnd > end) return d;
        const std::string value = t.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
        if (attr == "width") {
            width = value;
        } else if (attr == "height") {
            height = value;
        } else if (attr == "viewBox") {
            d.viewBox = value;
        } else if (attr != "preserveAspectRatio") {
            d.attrs += " " + attr + "=" + quote + value + quote;
        }
    }
    if (d.viewBox.empty()) {
        const double w = std::atof(width.c_str()), h = std::atof(height.c_str());
        if (!(w > 0 && h > 0)) return d;
        d.viewBox = "0 0 " + std::to_string(w) + " " + std::to_string(h);
    }
    std::string box = d.viewBox;
    std::replace(box.begin(), box.end(), ',', ' ');
    float bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(box.c_str(), "%f %f %f %f", &bx, &by, &bw, &bh) == 4 && bw > 0 && bh > 0)
        d.aspect = bw / bh;
    d.head = t.substr(0, open) + "<svg";
    d.tail = t.substr(end);
    d.sizable = true;
    return d;
}

std::string SdlRenderer::SvgDoc::sizedTo(int w, int h) const {
    if (!sizable) return original;
    return head + attrs + " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"" + viewBox + "\" preserveAspectRatio=\"none\"" + tail;
}

const SdlRenderer::SvgDoc* SdlRenderer::svg(const std::string& name) {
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
    return &svgData_.emplace(name, parseSvg(std::move(bytes))).first->second;
}

SdlRenderer::CachedTexture* SdlRenderer::spriteTexture(const std::string& name, int w, int h) {
    const SpriteKey key{name, w, h};
    if (CachedTexture* t = lookup(sprites_, key)) return t;
    const SvgDoc* data = svg(name);
    if (!data) return nullptr;
    const std::string doc = data->sizedTo(w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++spriteRasterisations;
    if (!surf) {
        if (missing_.insert("art:" + name).second)
            eng::log("unreadable sprite " + name + ": " + IMG_GetError());
        svgData_.erase(name);
        return nullptr;
    }
    CachedTexture t = makeTexture(surf);
    if (!t.tex) return nullptr;
    insert(sprites_, key, t, spriteCacheLimit, spriteCacheBytesLimit);
    return lookup(sprites_, key);
}

void SdlRenderer::drawSprite(const eng::DrawItem& it) {
    const float ppu = mapping_.pixelsPerUnit();
    float w = std::fabs(it.size.x) * ppu, h = std::fabs(it.size.y) * ppu;
    // An image that keeps its picture's shape fits it inside its rect.
    if (it.interfaceItem && it.object && !it.sprite.empty()) {
        const eng::Image* img = it.object->get<eng::Image>();
        const SvgDoc* doc = (img && img->preserveAspect) ? svg(it.sprite) : nullptr;
        if (doc && doc->aspect > 0 && h > 0) {
            if (w / h > doc->aspect)
                w = h * doc->aspect;
            else
                h = w / doc->aspect;
        }
    }
    if (w < 0.25f || h < 0.25f) return;
    // Very large pictures (a long map) are rasterised no larger than a texture may be.
    int rw = quantise(w), rh = quantise(h);
    if (rw > maxTextureSize_ || rh > maxTextureSize_) {
        const float f = static_cast<float>(maxTextureSize_) / static_cast<float>(std::max(rw, rh));
        rw = std::clamp(static_cast<int>(rw * f), 1, maxTextureSize_);
        rh = std::clamp(static_cast<int>(rh * f), 1, maxTextureSize_);
    }
    CachedTexture* t = it.sprite.empty() ? nullptr : spriteTexture(it.sprite, rw, rh);
    if (!t) {
        if (it.sprite.empty()) {
            drawFill(it, it.color);
        } else {
            eng::DrawItem magenta = it;
            drawFill(magenta, eng::Color{1, 0, 1, 1});
        }
        return;
    }
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    SDL_SetTextureColorMod(t->tex, channel(it.color.r), channel(it.color.g), channel(it.color.b));
    SDL_SetTextureAlphaMod(t->tex, channel(it.color.a));
    const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    int flip = SDL_FLIP_NONE;
    if (it.size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (it.size.y < 0) flip |= SDL_FLIP_VERTICAL;
    if (it.rotation == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl_, t->tex, nullptr, &dst);
    else
        SDL_RenderCopyExF(sdl_, t->tex, nullptr, &dst, -it.rotation, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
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
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        missing_.insert("font:" + name);
        eng::log("missing font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(key, f);
    return f;
}

SdlRenderer::CachedTexture* SdlRenderer::textTexture(const std::string& text, const std::string& fontName,
                                                     int px, int wrap, eng::HAlign align, uint32_t rgb) {
    const TextKey key{text, fontName, px, wrap, static_cast<int>(align), rgb};
    if (CachedTexture* t = lookup(texts_, key)) return t;
    TTF_Font* f = font(fontName, px);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, align == eng::HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == eng::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb),
                        255};
    SDL_Surface* surf =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, static_cast<Uint32>(std::max(wrap, 0)));
    ++textRasterisations;
    if (!surf) return nullptr;
    CachedTexture t = makeTexture(surf);
    if (!t.tex) return nullptr;
    insert(texts_, key, t, textCacheLimit, static_cast<size_t>(256) << 20);
    return lookup(texts_, key);
}

void SdlRenderer::drawLabel(const eng::DrawItem& it) {
    if (it.text.empty() || it.color.a <= 0) return;
    const float ppu = mapping_.pixelsPerUnit();
    float pxSize = std::fabs(it.fontSize) * ppu;
    if (pxSize < 1.0f) return;
    const std::string& fontName = it.font.empty() ? "body" : it.font;
    const float boxW = std::fabs(it.size.x) * ppu, boxH = std::fabs(it.size.y) * ppu;
    const bool wrapped = it.wrap && boxW > 0;
    const float fitPx = it.fitWidth > 0 ? it.fitWidth * ppu : 0;
    int q = std::min(quantise(pxSize), 512);
    if (fitPx > 0 && !wrapped) {
        // Too wide a text is set in a smaller size (measured, not rasterised), so it
        // stays as sharp as any other label of that size.
        if (TTF_Font* f = font(fontName, q)) {
            const float wide = static_cast<float>(widestLine(f, it.text)) * pxSize / static_cast<float>(q);
            if (wide > fitPx) {
                pxSize *= fitPx / wide;
                if (pxSize < 1.0f) return;
                q = std::min(quantise(pxSize), 512);
            }
        }
    }
    const float scale = pxSize / static_cast<float>(q);  // drawn size / rasterised size
    const int wrap = wrapped ? std::max(1, static_cast<int>(std::floor(boxW / scale))) : 0;
    const uint32_t rgb = (static_cast<uint32_t>(channel(it.color.r)) << 16) |
                         (static_cast<uint32_t>(channel(it.color.g)) << 8) | channel(it.color.b);
    CachedTexture* t = textTexture(it.text, fontName, q, wrap, it.align, rgb);
    if (!t) return;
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
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    SDL_SetTextureAlphaMod(t->tex, channel(it.color.a));
    const SDL_FRect dst{c.x + x, c.y + y, tw, th};
    if (it.rotation == 0) {
        SDL_RenderCopyF(sdl_, t->tex, nullptr, &dst);
    } else {
        const SDL_FPoint pivot{-x, -y};  // the box centre, relative to the text's corner
        SDL_RenderCopyExF(sdl_, t->tex, nullptr, &dst, -it.rotation, &pivot, SDL_FLIP_NONE);
    }
}

}  // namespace platform
