// The SDL back ends behind platform::Backend: a resizable window ("sdl", drawn into
// its own surface where the system gives one) or a software renderer drawing into a
// surface with no window and silent sound ("offscreen", for screenshots and scripted
// runs without a display).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_capture.h"
#include "platform/sdl/sdl_renderer.h"

namespace platform {

class SdlBackend : public Backend {
public:
    // Throws std::runtime_error when SDL cannot give what the back end needs
    // (Backend::create logs it and returns null instead).
    explicit SdlBackend(const BackendOptions& opts);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool pumpEvents(eng::World& world) override;
    eng::Renderer& renderer() override { return *renderer_; }
    eng::AudioDevice& audio() override { return *audio_; }
    eng::FrameCapture& capture() override { return *capture_; }
    void present() override;
    int refreshRate() const override;
    bool saveScreenshot(const std::string& path) override;
    eng::Vec2 pixelToWorld(eng::World& world, int px, int py) const override;

    bool headless() const { return headless_; }
    SdlRenderer& sdlRenderer() { return *renderer_; }
    SdlAudio& sdlAudio() { return *audio_; }
    SDL_Window* window() const { return window_; }
    // The whole last frame, letterbox included, as RGBA rows from the top.
    bool lastFrame(std::vector<uint8_t>& rgba, int& w, int& h);

private:
    // Window coordinates (which differ from pixels on high-density screens) to world.
    eng::Vec2 windowToWorld(const eng::World& world, float wx, float wy) const;
    void setPaused(eng::World& world, bool paused);
    void updateScreenSize(eng::World& world);

    bool headless_;
    bool keepLastFrame_;
    SDL_Window* window_ = nullptr;
    bool surfaceWindow_ = false;            // drawn by SDL's software renderer into the window's surface
    std::shared_ptr<uint8_t> framePixels_;  // under surface_, offscreen
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlCapture> capture_;
    Uint32 subsystems_ = 0;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool paused_ = false;
    // Kept at present time when the window cannot draw into a texture.
    std::vector<uint8_t> shown_;
    int shownW_ = 0, shownH_ = 0;
};

}  // namespace platform
