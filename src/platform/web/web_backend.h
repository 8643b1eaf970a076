// The browser back end behind platform::Backend: draws with the page's canvas 2D
// API, reads pointer, Escape/back and visibility events, and plays sound through
// Web Audio. The JavaScript half lives in web_library.js.
//
// The page has the browser decode the SVG pictures (the splash's before the game
// starts, the others while it runs); the renderer turns them into bitmaps at the
// size they are drawn and caches them. Text is set with fillText in
// the game's fonts, loaded as web fonts, and cached as bitmaps per text, font, size, wrap width, alignment
// and colour. The cache is kept within a budget in bytes (web_library.js). The frame is walked as every
// back end walks it (render/draw_walk.h): what lies outside it, or under an opaque picture drawn later, is
// not drawn, and a sprite or text that scales or turns is drawn from a few stepped sizes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "platform/backend.h"
#include "render/draw_walk.h"
#include "render/frame_signature.h"
#include "render/view_mapping.h"

namespace platform {

class WebRenderer : public eng::Renderer, private render::PictureFacts {
public:
    void render(const eng::DrawList& list) override;
    // Has the page make, between frames and ahead of need, the pictures and texts
    // a frame of this list would draw at their steady sizes (a scene about to come: its
    // first frame then finds them made). Draws nothing; the frames' own walk and
    // caches are left as they are.
    void prepare(const eng::DrawList& list);
    // The canvas's size in pixels, matched to its shown size on this screen.
    void outputSize(int& w, int& h) const;
    const ViewMapping& lastMapping() const { return mapping_; }
    uint64_t frames = 0;

private:
    // Where a list's view goes on the canvas as it is now.
    ViewMapping mappingOf(const eng::DrawList& list) const;
    // What the walk asks of the page about a picture.
    float aspect(const std::string& sprite) override;
    bool opaqueCore(const eng::DrawItem& item, const render::Step& step, render::Box& core) override;
    // Draws an item within the given parts of the output (clip boxes).
    void drawSprite(const eng::DrawItem& it, const render::Step& s, int id, const render::Box* parts,
                    int count);
    void drawFill(const eng::DrawItem& it, eng::Color c, const render::Box* parts, int count);
    void drawLabel(const eng::DrawItem& it, const render::Box* parts, int count);
    // How a label's text is set in pixels on a view: the font, the pixel size its
    // bitmap is made at and the scale it is drawn at, the wrap width in those
    // pixels, the alignment; the box and the width to fit, in output pixels.
    // False when there is nothing to set.
    struct LabelSetting {
        std::string font;
        int px = 0, wrap = 0, align = 1;
        float scale = 1, boxW = 0, boxH = 0, fit = 0;
    };
    // `steady`: the label's size has stood still (its text is set at its exact size).
    static bool settingOf(const eng::DrawItem& it, const ViewMapping& m, bool steady, LabelSetting& out);
    void setClip(const render::Box& b);
    ViewMapping mapping_;
    render::DrawWalk walk_;
    std::set<std::string> missing_;                    // art already reported missing
    std::map<std::string, std::vector<float>> cores_;  // sprite -> its opaque core's fractions (empty: none)
    render::Box clip_{0, 0, -1, -1};
    std::vector<int> spriteIds_;  // this frame's bitmaps, by step
    render::RepeatFrames repeats_;
    bool recording_ = false;  // the page keeps where this frame's pictures and texts went (tests)
};

// Voices are tracked on the game's side, each for its clip's length (looping ones
// until stopped), so the game sees the same voices whether or not sound is heard;
// when audible they also play through Web Audio, which starts on the first tap.
class WebAudio : public eng::AudioDevice {
public:
    explicit WebAudio(bool audible) : audible_(audible) {}
    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void pauseAll(bool paused) override;
    void update(float realDt) override;

private:
    struct Voice {
        float remaining = 0;
        bool loop = false;
    };
    bool audible_;
    bool paused_ = false;
    int nextVoice_ = 0;
    std::map<int, Voice> voices_;
    std::set<std::string> missing_;
};

class WebCapture : public eng::FrameCapture {
public:
    explicit WebCapture(const WebRenderer& renderer) : renderer_(renderer) {}
    bool readPixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) override;
    std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) override;

private:
    const WebRenderer& renderer_;
};

class WebBackend : public Backend {
public:
    // audible: sound is heard (off for scripted runs, whose sound follows the game's clock).
    explicit WebBackend(bool audible);
    bool pumpEvents(eng::World& world) override;
    eng::Renderer& renderer() override { return renderer_; }
    eng::AudioDevice& audio() override { return audio_; }
    eng::FrameCapture& capture() override { return capture_; }
    void present() override {}  // the browser shows the canvas after the frame
    bool saveScreenshot(const std::string& path) override;
    eng::Vec2 pixelToWorld(eng::World& world, int px, int py) const override;
    WebRenderer& webRenderer() { return renderer_; }

private:
    eng::Vec2 canvasToWorld(const eng::World& world, float x, float y) const;
    WebRenderer renderer_;
    WebAudio audio_;
    WebCapture capture_{renderer_};
    bool backHeld_ = false;
    bool releaseBack_ = false;  // a back that went down this frame comes up in the next
    bool paused_ = false;
};

}  // namespace platform
