#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "platform/png_size.h"
#include "platform/voice_clock.h"

extern "C" {
void oi_web_init(int audible);
void oi_canvas_size(int* w, int* h);
int oi_next_event(float* x, float* y, float* notches);
void oi_clear(int r, int g, int b);
void oi_clip(int x, int y, int w, int h);
void oi_fill(float cx, float cy, float w, float h, float deg, int r, int g, int b, float a);
int oi_sprite(const char* name, int w, int h);
float oi_svg_aspect(const char* name);
void oi_draw(int id, float x, float y, float w, float h, float deg, float px, float py, int flipX, int flipY,
             int rgb, float a);
int oi_text_width(const char* text, const char* font, int px);
int oi_text(const char* text, const char* font, int px, int wrap, int align, int rgb, int* w, int* h);
int oi_read_pixels(int x, int y, int w, int h, uint8_t* out);
int oi_encode_png(int w, int h, const uint8_t* rgba, uint8_t** out);
float oi_clip_seconds(const char* name);
void oi_sound_play(int voice, const char* name, int loop, float volume);
void oi_sound_stop(int voice);
void oi_sound_pause(int paused);
}

namespace platform {

namespace {

constexpr int kMaxBitmap = 4096;

int channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int rgbOf(eng::Color c) { return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b); }

// Pictures are rasterised at their drawn size rounded up to whole pixels.
int pixels(float px) { return std::max(1, static_cast<int>(std::ceil(px - 1e-3f))); }

}  // namespace

std::unique_ptr<Backend> Backend::create(const BackendOptions& opts) {
    return std::make_unique<WebBackend>(!opts.headless);
}

// --- renderer

void WebRenderer::outputSize(int& w, int& h) const { oi_canvas_size(&w, &h); }

void WebRenderer::render(const eng::DrawList& list) {
    int ow = 0, oh = 0;
    outputSize(ow, oh);
    const FrameRect fr = fitFrame(ow, oh);
    mapping_.frame = fr;
    mapping_.output = {0, 0, ow, oh};
    mapping_.centre = list.cameraCentre;
    mapping_.viewHeight = list.viewHeight > 0 ? list.viewHeight : eng::kViewHeight;
    ++frames;

    oi_clip(0, 0, 0, 0);
    clipW_ = clipH_ = -1;
    const eng::Color bar = eng::Color::hex(kLetterboxColour);
    if (fr.x != 0 || fr.y != 0 || fr.w != ow || fr.h != oh)
        oi_clear(channel(bar.r), channel(bar.g), channel(bar.b));
    oi_fill(fr.x + fr.w * 0.5f, fr.y + fr.h * 0.5f, static_cast<float>(fr.w), static_cast<float>(fr.h), 0,
            channel(list.background.r), channel(list.background.g), channel(list.background.b), 1);
    for (size_t i = 0; i < list.count; ++i) drawItem(list.items[i]);
    oi_clip(0, 0, 0, 0);
}

void WebRenderer::drawItem(const eng::DrawItem& it) {
    const FrameRect fr = mapping_.frame;
    // What lies wholly outside the frame is left out; a label without a box may
    // reach any width, so it is always drawn.
    if (it.kind != eng::DrawItem::Label || (it.size.x != 0 && it.size.y != 0)) {
        const float ppu = mapping_.pixelsPerUnit();
        const eng::Vec2 c = mapping_.toPixel(it.centre);
        float reach = 0.5f * std::hypot(it.size.x * ppu, it.size.y * ppu) + 2;
        if (it.kind == eng::DrawItem::Label) reach += it.fontSize * ppu * 2;
        if (c.x + reach < fr.x || c.x - reach > fr.x + fr.w || c.y + reach < fr.y ||
            c.y - reach > fr.y + fr.h)
            return;
    }
    setClip(it);
    if (clipW_ <= 0 || clipH_ <= 0) return;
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

void WebRenderer::setClip(const eng::DrawItem& it) {
    const FrameRect c = itemClip(mapping_, it);
    if (c.x == clipX_ && c.y == clipY_ && c.w == clipW_ && c.h == clipH_) return;
    clipX_ = c.x;
    clipY_ = c.y;
    clipW_ = c.w;
    clipH_ = c.h;
    if (c.w > 0 && c.h > 0) oi_clip(c.x, c.y, c.w, c.h);
}

void WebRenderer::drawFill(const eng::DrawItem& it, eng::Color c) {
    if (c.a <= 0) return;
    const float ppu = mapping_.pixelsPerUnit();
    const eng::Vec2 p = mapping_.toPixel(it.centre);
    oi_fill(p.x, p.y, std::fabs(it.size.x) * ppu, std::fabs(it.size.y) * ppu, std::fmod(it.rotation, 360.0f),
            channel(c.r), channel(c.g), channel(c.b), std::clamp(c.a, 0.0f, 1.0f));
}

void WebRenderer::drawSprite(const eng::DrawItem& it) {
    if (it.sprite.empty()) {
        drawFill(it, it.color);
        return;
    }
    const float ppu = mapping_.pixelsPerUnit();
    float w = std::fabs(it.size.x) * ppu, h = std::fabs(it.size.y) * ppu;
    // An image that keeps its picture's shape fits it inside its rect.
    if (it.interfaceItem && it.object) {
        const eng::Image* img = it.object->get<eng::Image>();
        const float aspect = (img && img->preserveAspect) ? oi_svg_aspect(it.sprite.c_str()) : 0;
        if (aspect > 0 && h > 0) {
            if (w / h > aspect)
                w = h * aspect;
            else
                h = w / aspect;
        }
    }
    if (w < 0.25f || h < 0.25f) return;
    int bw = pixels(w), bh = pixels(h);
    if (bw > kMaxBitmap || bh > kMaxBitmap) {
        const float f = static_cast<float>(kMaxBitmap) / static_cast<float>(std::max(bw, bh));
        bw = std::clamp(static_cast<int>(bw * f), 1, kMaxBitmap);
        bh = std::clamp(static_cast<int>(bh * f), 1, kMaxBitmap);
    }
    const int id = oi_sprite(it.sprite.c_str(), bw, bh);
    if (id == -2) return;  // not decoded yet: shown from a later frame
    if (id < 0) {
        if (missing_.insert(it.sprite).second) eng::log("missing sprite " + it.sprite);
        eng::DrawItem magenta = it;
        drawFill(magenta, eng::Color{1, 0, 1, 1});
        return;
    }
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    oi_draw(id, c.x - w * 0.5f, c.y - h * 0.5f, w, h, it.rotation, w * 0.5f, h * 0.5f, it.size.x < 0,
            it.size.y < 0, rgbOf(it.color), std::clamp(it.color.a, 0.0f, 1.0f));
}

void WebRenderer::drawLabel(const eng::DrawItem& it) {
    if (it.text.empty() || it.color.a <= 0) return;
    const float ppu = mapping_.pixelsPerUnit();
    float size = std::fabs(it.fontSize) * ppu;
    if (size < 1.0f) return;
    const std::string font = it.font.empty() ? "body" : it.font;
    const float boxW = std::fabs(it.size.x) * ppu, boxH = std::fabs(it.size.y) * ppu;
    const bool wrapped = it.wrap && boxW > 0;
    const float fit = it.fitWidth > 0 ? it.fitWidth * ppu : 0;
    // Too wide a text is set in a smaller size, so it stays as sharp as any other.
    if (fit > 0 && !wrapped) {
        const int measured = pixels(size);
        const float wide =
            static_cast<float>(oi_text_width(it.text.c_str(), font.c_str(), measured)) * size / measured;
        if (wide > fit) size *= fit / wide;
        if (size < 1.0f) return;
    }
    const int px = std::min(pixels(size), 512);
    const float scale = size / static_cast<float>(px);
    const int wrap = wrapped ? std::max(1, static_cast<int>(std::floor(boxW / scale))) : 0;
    const int align = it.align == eng::HAlign::Left ? 0 : it.align == eng::HAlign::Right ? 2 : 1;
    int bw = 0, bh = 0;
    const int id = oi_text(it.text.c_str(), font.c_str(), px, wrap, align, rgbOf(it.color), &bw, &bh);
    float tw = bw * scale, th = bh * scale;
    if (fit > 0 && tw > fit) {
        th *= fit / tw;
        tw = fit;
    }
    // The text's top-left corner relative to its box's centre.
    const float x = it.align == eng::HAlign::Left    ? -boxW * 0.5f
                    : it.align == eng::HAlign::Right ? boxW * 0.5f - tw
                                                     : -tw * 0.5f;
    float y = -th * 0.5f;
    if (boxH > 0 && it.valign == eng::VAlign::Top) y = -boxH * 0.5f;
    if (boxH > 0 && it.valign == eng::VAlign::Bottom) y = boxH * 0.5f - th;
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    oi_draw(id, c.x + x, c.y + y, tw, th, it.rotation, -x, -y, 0, 0, 0xffffff,
            std::clamp(it.color.a, 0.0f, 1.0f));
}

// --- sound

int WebAudio::play(const std::string& clip, bool loop, float volume) {
    const float seconds = oi_clip_seconds(clip.c_str());
    if (seconds < 0) {
        if (missing_.insert(clip).second) eng::log("missing sound " + clip);
        return -1;
    }
    const int id = nextVoice_++;
    voices_[id] = Voice{seconds, loop};
    if (audible_) oi_sound_play(id, clip.c_str(), loop ? 1 : 0, std::clamp(volume, 0.0f, 1.0f));
    return id;
}

void WebAudio::stop(int voice) {
    voices_.erase(voice);
    if (audible_) oi_sound_stop(voice);
}

bool WebAudio::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || it->second.remaining > 0);
}

void WebAudio::pauseAll(bool paused) {
    paused_ = paused;
    if (audible_) oi_sound_pause(paused ? 1 : 0);
}

void WebAudio::update(float realDt) {
    if (paused_ || !(realDt > 0)) return;
    runVoiceClocks(voices_, realDt);
}

// --- capture

bool WebCapture::readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    const FrameRect fr = renderer_.lastMapping().frame;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > fr.w || y + h > fr.h) return false;
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    return oi_read_pixels(fr.x + x, fr.y + fr.h - (y + h), w, h, rgba.data()) != 0;
}

std::vector<uint8_t> WebCapture::encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return out;
    uint8_t* bytes = nullptr;
    const int n = oi_encode_png(w, h, rgba.data(), &bytes);
    if (bytes && n > 0) out.assign(bytes, bytes + n);
    std::free(bytes);
    return out;
}

// A PNG's size from its header, for a file whose chunks run whole from the
// signature to the closing IEND (the browser decodes pictures only asynchronously).
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 + 25 + 12 || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
               (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
    };
    size_t at = 8;
    bool first = true;
    while (at + 12 <= b.size()) {
        const uint32_t len = be32(at);
        const std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
        if (len > b.size() - at - 12) return false;
        if (first) {
            if (type != "IHDR" || len != 13) return false;
            const uint32_t pw = be32(at + 8), ph = be32(at + 12);
            if (pw == 0 || ph == 0 || pw > 1u << 20 || ph > 1u << 20) return false;
            w = static_cast<int>(pw);
            h = static_cast<int>(ph);
            first = false;
        }
        at += 12 + len;
        if (type == "IEND") return at == b.size();
    }
    return false;
}

// --- the back end

WebBackend::WebBackend(bool audible) : audio_(audible) { oi_web_init(audible ? 1 : 0); }

eng::Vec2 WebBackend::canvasToWorld(const eng::World& world, float x, float y) const {
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    return cameraMapping(world, fitFrame(w, h)).toWorld({x, y});
}

eng::Vec2 WebBackend::pixelToWorld(eng::World& world, int px, int py) const {
    return canvasToWorld(world, static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
}

bool WebBackend::pumpEvents(eng::World& world) {
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    const FrameRect fr = fitFrame(w, h);
    if (world.screenWidth() != fr.w || world.screenHeight() != fr.h) world.setScreenSize(fr.w, fr.h);
    if (releaseBack_) {
        releaseBack_ = false;
        world.input().release(eng::kBackKey);
    }
    float x = 0, y = 0, notches = 0;
    while (const int kind = oi_next_event(&x, &y, &notches)) {
        switch (kind) {
            case 1:
                world.pointerDown(canvasToWorld(world, x, y));
                break;
            case 2:
                world.pointerMove(canvasToWorld(world, x, y));
                break;
            case 3:
                world.pointerUp(canvasToWorld(world, x, y));
                break;
            case 4:
                if (!backHeld_) world.input().press(eng::kBackKey);
                backHeld_ = true;
                break;
            case 5:
                // Seen down for one frame at least, even when both came at once.
                backHeld_ = false;
                releaseBack_ = true;
                return true;
            case 8:
                world.pointerWheel(canvasToWorld(world, x, y), notches);
                break;
            case 6:
            case 7:
                if (!ignoreFocus && paused_ != (kind == 6)) {
                    paused_ = kind == 6;
                    world.appPause(paused_);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

bool WebBackend::saveScreenshot(const std::string& path) {
    const FrameRect fr = renderer_.lastMapping().frame;
    int w = 0, h = 0;
    renderer_.outputSize(w, h);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (fr.w <= 0 || !oi_read_pixels(0, 0, w, h, rgba.data())) return false;
    const std::vector<uint8_t> png = capture_.encodePng(w, h, rgba);
    return !png.empty() && eng::writeFileAtomic(path, png.data(), png.size());
}

}  // namespace platform
