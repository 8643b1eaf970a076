// The browser back end behind platform::Backend: draws with the page's canvas 2D
// API, reads pointer, Escape/back and visibility events, and plays sound through
// Web Audio. The JavaScript half lives in web_library.js.
//
// The page has the browser decode every SVG picture before the game starts; the
// renderer turns them into bitmaps at the size they are drawn and caches them. Text is set with fillText in
// the game's fonts, loaded as web fonts, and cached as bitmaps per text, font, size, wrap width, alignment
// and colour.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "platform/backend.h"
#include "render/view_mapping.h"

namespace platform {

class WebRenderer : public eng::Renderer {
public:
    void render(const eng::DrawList& list) override;
    // The canvas's size in pixels, matched to its shown size on this screen.
    void outputSize(int& w, int& h) const;
    const ViewMapping& lastMapping() const { return mapping_; }
    uint64_t frames = 0;

private:
    void drawItem(const eng::DrawItem& it);
    void drawSprite(const eng::DrawItem& it);
    void drawFill(const eng::DrawItem& it, eng::Color c);
    void drawLabel(const eng::DrawItem& it);
    void setClip(const eng::DrawItem& it);
    ViewMapping mapping_;
    std::set<std::string> missing_;  // art already reported missing
    int clipX_ = 0, clipY_ = 0, clipW_ = -1, clipH_ = -1;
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
