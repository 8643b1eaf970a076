#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/file_writer.h"
#include "engine/files.h"
#include "engine/log.h"
#include "platform/png_size.h"
#include "platform/voice_clock.h"
#include "render/frame_signature.h"
#include "render/visible_parts.h"

extern "C" {
void oi_web_init(int audible);
void oi_canvas_size(int* w, int* h);
int oi_next_event(float* x, float* y, float* notches);
void oi_begin_frame();
void oi_clear(int r, int g, int b);
void oi_clip(int x, int y, int w, int h);
void oi_fill(float cx, float cy, float w, float h, float deg, int r, int g, int b, float a);
int oi_sprite(const char* name, int w, int h, int exact);
void oi_sprite_ahead(const char* name, int w, int h);
int oi_frame_held();
int oi_frame_whole();
float oi_svg_aspect(const char* name);
int oi_opaque_core(const char* name, float* fractions);
void oi_draw(int id, float x, float y, float w, float h, float deg, float px, float py, int flipX, int flipY,
             int rgb, float a);
int oi_text_width(const char* text, const char* font, int px);
int oi_text(const char* text, const char* font, int px, int wrap, int align, int rgb, int* w, int* h);
void oi_text_ahead(const char* text, const char* font, int px, int wrap, int align, int rgb);
int oi_read_pixels(int x, int y, int w, int h, uint8_t* out);
int oi_encode_png(int w, int h, const uint8_t* rgba, uint8_t** out);
float oi_clip_seconds(const char* name);
void oi_sound_play(int voice, const char* name, int loop, float volume);
void oi_sound_stop(int voice);
void oi_sound_pause(int paused);
int oi_recording();
void oi_drawn(int kind, const char* name, float bx, float by, float bw, float bh, float x, float y, float w,
              float h);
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

ViewMapping WebRenderer::mappingOf(const eng::DrawList& list) const {
    int ow = 0, oh = 0;
    outputSize(ow, oh);
    ViewMapping m;
    m.frame = fitFrame(ow, oh);
    m.output = {0, 0, ow, oh};
    m.centre = list.cameraCentre;
    m.viewHeight = list.viewHeight > 0 ? list.viewHeight : eng::kViewHeight;
    return m;
}

void WebRenderer::render(const eng::DrawList& list) {
    mapping_ = mappingOf(list);
    const FrameRect fr = mapping_.frame;
    const int ow = mapping_.output.w, oh = mapping_.output.h;
    ++frames;
    // The canvas keeps what it shows: a frame that repeats it is not drawn again
    // (a static splash or an idle menu then costs the page next to nothing). A
    // test reading where things were drawn gets every frame drawn.
    recording_ = oi_recording() != 0;
    if (repeats_.repeats(render::frameSignature(list, mapping_)) && !recording_) return;
    oi_begin_frame();
    walk_.maxPictureSide = kMaxBitmap;
    walk_.note(list, mapping_, *this);
    walk_.place(list, mapping_, *this);
    const std::vector<render::Step>& steps = walk_.walk(list, *this);
    const float ppu = mapping_.pixelsPerUnit();
    render::Box parts[4];
    // The parts of the output a step may touch: its box (turned, the box around
    // it), less what covers it; a label's text may reach a little past its box,
    // and one without a box anywhere.
    auto partsOf = [&](const render::Step& s, render::Box(&out)[4]) {
        const eng::DrawItem& it = list.items[s.item];
        render::Box bounds = s.clip;
        if (it.kind != eng::DrawItem::Label || (it.size.x != 0 && it.size.y != 0)) {
            float ex = 0.5f * std::fabs(it.size.x) * ppu, ey = 0.5f * std::fabs(it.size.y) * ppu;
            if (it.kind == eng::DrawItem::Sprite) {
                ex = 0.5f * s.w;
                ey = 0.5f * s.h;
            }
            if (s.turned || it.kind == eng::DrawItem::Label) ex = ey = std::hypot(ex, ey);
            if (it.kind == eng::DrawItem::Label) ex = ey = ex + std::fabs(it.fontSize) * ppu * 2;
            bounds = render::intersect(
                bounds,
                {static_cast<int>(std::floor(s.cx - ex)) - 2, static_cast<int>(std::floor(s.cy - ey)) - 2,
                 static_cast<int>(std::ceil(s.cx + ex)) + 2, static_cast<int>(std::ceil(s.cy + ey)) + 2});
        }
        return render::visibleParts(bounds, s.hidden, out);
    };
    // The pictures' bitmaps first: a frame that would make more of them than it
    // may is not drawn at all (the canvas keeps the last whole frame), and the
    // next frames make the rest (web_library.js).
    spriteIds_.assign(steps.size(), -1);
    for (size_t i = 0; i < steps.size(); ++i) {
        const render::Step& s = steps[i];
        const eng::DrawItem& it = list.items[s.item];
        if (it.kind != eng::DrawItem::Sprite || it.sprite.empty() || partsOf(s, parts) == 0) continue;
        spriteIds_[i] = oi_sprite(it.sprite.c_str(), s.picture.w, s.picture.h, s.picture.exact ? 1 : 0);
    }
    if (oi_frame_held()) {
        repeats_.forget();
        return;
    }

    oi_clip(0, 0, 0, 0);
    clip_ = {0, 0, -1, -1};
    const eng::Color bar = eng::Color::hex(kLetterboxColour);
    if (fr.x != 0 || fr.y != 0 || fr.w != ow || fr.h != oh)
        oi_clear(channel(bar.r), channel(bar.g), channel(bar.b));
    // The background colour goes only where no opaque picture covers the frame.
    const render::Box frame{fr.x, fr.y, fr.x + fr.w, fr.y + fr.h};
    if (!walk_.backgroundHidden()) {
        const int n = render::visibleParts(frame, walk_.covered(), parts);
        for (int k = 0; k < n; ++k) {
            setClip(parts[k]);
            oi_fill(fr.x + fr.w * 0.5f, fr.y + fr.h * 0.5f, static_cast<float>(fr.w),
                    static_cast<float>(fr.h), 0, channel(list.background.r), channel(list.background.g),
                    channel(list.background.b), 1);
        }
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const render::Step& s = steps[i];
        const eng::DrawItem& it = list.items[s.item];
        const int n = partsOf(s, parts);
        if (n == 0) continue;
        switch (it.kind) {
            case eng::DrawItem::Sprite:
                drawSprite(it, s, spriteIds_[i], parts, n);
                break;
            case eng::DrawItem::Fill:
                drawFill(it, it.color, parts, n);
                break;
            case eng::DrawItem::Label:
                drawLabel(it, parts, n);
                break;
        }
    }
    oi_clip(0, 0, 0, 0);
    // A frame that left out what is still on its way, or drew a picture at a
    // stand-in size, is drawn again even if the next frame is the same.
    if (!oi_frame_whole()) repeats_.forget();
}

void WebRenderer::prepare(const eng::DrawList& list) {
    const ViewMapping m = mappingOf(list);
    // A walk of its own: every size is new to it, so steady, as in a scene's
    // first frame.
    render::DrawWalk walk;
    walk.maxPictureSide = kMaxBitmap;
    walk.note(list, m, *this);
    render::Box parts[4];
    LabelSetting l;
    for (const render::Step& s : walk.place(list, m, *this)) {
        const eng::DrawItem& it = list.items[s.item];
        if (render::visibleParts(s.clip, s.hidden, parts) == 0) continue;
        if (it.kind == eng::DrawItem::Label) {
            // (One faded out now may well fade in.)
            if (settingOf(it, m, walk.steady(render::sizeKey(it)), l))
                oi_text_ahead(it.text.c_str(), l.font.c_str(), l.px, l.wrap, l.align, rgbOf(it.color));
            continue;
        }
        if (it.kind != eng::DrawItem::Sprite || it.sprite.empty() || !s.picture.exact) continue;
        oi_sprite_ahead(it.sprite.c_str(), s.picture.w, s.picture.h);
    }
}

float WebRenderer::aspect(const std::string& sprite) { return oi_svg_aspect(sprite.c_str()); }

bool WebRenderer::opaqueCore(const eng::DrawItem& item, const render::Step& step, render::Box& core) {
    auto at = cores_.find(item.sprite);
    if (at == cores_.end()) {
        float f[4] = {0, 0, 0, 0};
        std::vector<float> v;
        if (oi_opaque_core(item.sprite.c_str(), f)) v.assign(f, f + 4);
        at = cores_.emplace(item.sprite, std::move(v)).first;
    }
    if (at->second.size() != 4) return false;
    float f[4];
    std::copy(at->second.begin(), at->second.end(), f);
    if (step.flip & 1) f[0] = 1 - std::exchange(f[2], 1 - f[0]);
    if (step.flip & 2) f[1] = 1 - std::exchange(f[3], 1 - f[1]);
    const float w = static_cast<float>(step.picture.w), h = static_cast<float>(step.picture.h);
    core = {static_cast<int>(std::ceil(f[0] * w)), static_cast<int>(std::ceil(f[1] * h)),
            static_cast<int>(std::floor(f[2] * w)), static_cast<int>(std::floor(f[3] * h))};
    return !core.empty();
}

void WebRenderer::setClip(const render::Box& b) {
    if (b.x0 == clip_.x0 && b.y0 == clip_.y0 && b.x1 == clip_.x1 && b.y1 == clip_.y1) return;
    clip_ = b;
    oi_clip(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

void WebRenderer::drawFill(const eng::DrawItem& it, eng::Color c, const render::Box* parts, int count) {
    if (c.a <= 0) return;
    const float ppu = mapping_.pixelsPerUnit();
    const eng::Vec2 p = mapping_.toPixel(it.centre);
    for (int k = 0; k < count; ++k) {
        setClip(parts[k]);
        oi_fill(p.x, p.y, std::fabs(it.size.x) * ppu, std::fabs(it.size.y) * ppu,
                std::fmod(it.rotation, 360.0f), channel(c.r), channel(c.g), channel(c.b),
                std::clamp(c.a, 0.0f, 1.0f));
    }
}

void WebRenderer::drawSprite(const eng::DrawItem& it, const render::Step& s, int id, const render::Box* parts,
                             int count) {
    if (it.sprite.empty()) {
        drawFill(it, it.color, parts, count);
        return;
    }
    if (id == -2) return;  // not decoded yet: shown from a later frame
    if (id < 0) {
        if (missing_.insert(it.sprite).second) eng::log("missing sprite " + it.sprite);
        drawFill(it, eng::Color{1, 0, 1, 1}, parts, count);
        return;
    }
    // A picture made at its drawn size is put down unscaled on whole pixels,
    // which the canvas copies without filtering.
    float x = s.cx - s.w * 0.5f, y = s.cy - s.h * 0.5f, w = s.w, h = s.h;
    if (s.picture.exact) {
        x = static_cast<float>(s.x);
        y = static_cast<float>(s.y);
        w = static_cast<float>(s.picture.w);
        h = static_cast<float>(s.picture.h);
    }
    for (int k = 0; k < count; ++k) {
        setClip(parts[k]);
        oi_draw(id, x, y, w, h, it.rotation, w * 0.5f, h * 0.5f, s.flip & 1, (s.flip & 2) != 0,
                rgbOf(it.color), std::clamp(it.color.a, 0.0f, 1.0f));
    }
    if (recording_) oi_drawn(0, it.sprite.c_str(), x, y, w, h, x, y, w, h);
}

bool WebRenderer::settingOf(const eng::DrawItem& it, const ViewMapping& m, bool steady, LabelSetting& out) {
    if (it.text.empty()) return false;
    const float ppu = m.pixelsPerUnit();
    float size = std::fabs(it.fontSize) * ppu;
    if (size < 1.0f) return false;
    out.font = it.font.empty() ? "body" : it.font;
    out.boxW = std::fabs(it.size.x) * ppu;
    out.boxH = std::fabs(it.size.y) * ppu;
    const bool wrapped = it.wrap && out.boxW > 0;
    out.fit = it.fitWidth > 0 ? it.fitWidth * ppu : 0;
    // Too wide a text is set in a smaller size, so it stays as sharp as any other.
    if (out.fit > 0 && !wrapped) {
        const int measured = pixels(size);
        const float wide =
            static_cast<float>(oi_text_width(it.text.c_str(), out.font.c_str(), measured)) * size / measured;
        if (wide > out.fit) size *= out.fit / wide;
        if (size < 1.0f) return false;
    }
    // A text that grows or shrinks is set in the stepped sizes, as pictures are.
    steady = steady && std::fmod(it.rotation, 360.0f) == 0;
    out.px = std::min(steady ? pixels(size) : render::steppedSide(size), 512);
    out.scale = size / static_cast<float>(out.px);
    out.wrap = wrapped ? std::max(1, static_cast<int>(std::floor(out.boxW / out.scale))) : 0;
    out.align = it.align == eng::HAlign::Left ? 0 : it.align == eng::HAlign::Right ? 2 : 1;
    return true;
}

void WebRenderer::drawLabel(const eng::DrawItem& it, const render::Box* parts, int count) {
    if (it.color.a <= 0) return;
    LabelSetting l;
    if (!settingOf(it, mapping_, walk_.steady(render::sizeKey(it)), l)) return;
    const float boxW = l.boxW, boxH = l.boxH, fit = l.fit, scale = l.scale;
    int bw = 0, bh = 0;
    const int id = oi_text(it.text.c_str(), l.font.c_str(), l.px, l.wrap, l.align, rgbOf(it.color), &bw, &bh);
    if (id == 0) return;  // its font is still on its way: shown from a later frame
    float tw = bw * scale, th = bh * scale;
    if (fit > 0 && tw > fit) {
        th *= fit / tw;
        tw = fit;
    }
    // The text's top-left corner relative to its box's centre.
    float x = it.align == eng::HAlign::Left    ? -boxW * 0.5f
              : it.align == eng::HAlign::Right ? boxW * 0.5f - tw
                                               : -tw * 0.5f;
    float y = -th * 0.5f;
    if (boxH > 0 && it.valign == eng::VAlign::Top) y = -boxH * 0.5f;
    if (boxH > 0 && it.valign == eng::VAlign::Bottom) y = boxH * 0.5f - th;
    const eng::Vec2 c = mapping_.toPixel(it.centre);
    float left = c.x + x, top = c.y + y;
    // A text set within a pixel of its drawn size is put down unscaled on whole
    // pixels, as pictures are.
    if (std::fmod(it.rotation, 360.0f) == 0 && std::fabs(tw - bw) < 1 && std::fabs(th - bh) < 1) {
        left = std::round(left + (tw - bw) * 0.5f);
        top = std::round(top + (th - bh) * 0.5f);
        tw = static_cast<float>(bw);
        th = static_cast<float>(bh);
        x = left - c.x;
        y = top - c.y;
    }
    for (int k = 0; k < count; ++k) {
        setClip(parts[k]);
        oi_draw(id, left, top, tw, th, it.rotation, -x, -y, 0, 0, 0xffffff,
                std::clamp(it.color.a, 0.0f, 1.0f));
    }
    if (recording_)
        oi_drawn(1, it.text.c_str(), c.x - boxW * 0.5f, c.y - boxH * 0.5f, boxW, boxH, left, top, tw, th);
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
    // A screenshot of the largest canvas is a few megabytes; anything far past
    // that is not one of ours.
    constexpr size_t kMaxPngBytes = size_t{64} << 20;
    std::string b;
    if (!eng::readRegularFile(path, b, kMaxPngBytes).empty()) return false;
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (b.size() < 8 + 25 + 12 || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
    auto be32 = [&](size_t at) {
        auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
        return (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
    };
    size_t at = 8;
    bool first = true;
    while (at + 12 <= b.size()) {
        const uint32_t len = be32(at);
        const std::string type = b.substr(at + 4, 4);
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
