// A device back end: turns window and input events into world calls, draws the
// world's frames and plays its sounds. "sdl" opens a window; "offscreen" draws the
// same frames into a surface with no window and dummy audio (--headless).
#pragma once

#include <memory>
#include <string>

#include "engine/services.h"
#include "engine/world.h"

namespace platform {

struct BackendOptions {
    bool headless = false;
    int width = 540;  // window (or surface) size in pixels; 9:16 by default
    int height = 960;
    std::string assetDir = "assets";  // holds art/, fonts/, sounds/
    bool vsync = true;
    // Offscreen only: frames are drawn when something reads them (a capture, a
    // screenshot) instead of every frame; what is read is the same.
    bool drawOnlyWhenRead = false;
    // Where rasterised sprites are kept between runs (empty: nowhere).
    std::string spriteCacheDir;
    // A window's last frame stays readable after it is shown (scripts' screenshots):
    // frames are then drawn into a texture and copied to the window. Off, they go
    // straight into the window's back buffer, and a capture reads them there before
    // they are shown.
    bool keepLastFrame = true;
};

class Backend {
public:
    static std::unique_ptr<Backend> create(const BackendOptions& opts);
    virtual ~Backend() = default;
    // Feeds pending events to the world: pointer presses, moves and releases in
    // world units, keys (Escape and the Android back key as eng::kBackKey), and
    // focus loss / minimise as appPause(true), return as appPause(false) unless
    // ignoreFocus is set. Returns false once the player closed the window.
    virtual bool pumpEvents(eng::World& world) = 0;
    virtual eng::Renderer& renderer() = 0;
    virtual eng::AudioDevice& audio() = 0;
    virtual eng::FrameCapture& capture() = 0;
    // Shows the frame just rendered (a no-op offscreen).
    virtual void present() = 0;
    // How often the display shows a new frame, in hertz (60 when it cannot be told,
    // and offscreen): the frame loop keeps to it, so a loop whose presenting does not
    // wait for the display does not spin.
    virtual int refreshRate() const { return 60; }
    // Writes the last rendered frame as a PNG file; false on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Converts a pixel position of the window to world units for the world's camera.
    virtual eng::Vec2 pixelToWorld(eng::World& world, int px, int py) const = 0;
    bool ignoreFocus = false;
};

}  // namespace platform
