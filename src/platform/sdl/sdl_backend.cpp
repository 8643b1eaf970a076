#include "platform/sdl/sdl_backend.h"

#include <stdexcept>

#include "engine/file_writer.h"
#include "engine/focus.h"
#include "engine/log.h"
#include "render/sprite_store.h"

namespace platform {

namespace {

// The keys that move and use the keyboard focus, as the engine names them; 0 for others.
int focusKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_TAB:
            return eng::kTabKey;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return eng::kEnterKey;
        case SDLK_SPACE:
            return eng::kSpaceKey;
        case SDLK_LEFT:
            return eng::kLeftKey;
        case SDLK_RIGHT:
            return eng::kRightKey;
        case SDLK_UP:
            return eng::kUpKey;
        case SDLK_DOWN:
            return eng::kDownKey;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return eng::kShiftKey;
        default:
            return 0;
    }
}

// The window's renderer: SDL's default (a GL one where there is GL), else SDL's
// software one.
SDL_Renderer* windowRenderer(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* made = SDL_CreateRenderer(window, -1, flags);
    return made ? made : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Backend> Backend::create(const BackendOptions& opts) {
    try {
        return std::make_unique<SdlBackend>(opts);
    } catch (const std::exception& e) {
        eng::log(e.what());
        return nullptr;
    }
}

SdlBackend::SdlBackend(const BackendOptions& opts)
    : headless_(opts.headless), keepLastFrame_(opts.keepLastFrame) {
    const int w = opts.width > 0 ? opts.width : 540;
    const int h = opts.height > 0 ? opts.height : 960;
    // A window draws into its own surface (see below) unless a render driver is asked
    // for by name; that surface must be the system's own, not SDL's stand-in for it
    // on a GL texture, which is chosen as video starts.
    const bool ownSurface = !headless_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (ownSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Events only, headless: a software renderer needs no video driver at all.
    subsystems_ = headless_ ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(subsystems_) != 0) {
        subsystems_ = 0;
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    if (headless_) {
        // The frame's pixels in memory of their own: a full-screen frame is first
        // touched several times faster in huge pages (see allocatePixels).
        framePixels_ = allocatePixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        surface_ = framePixels_ ? SDL_CreateRGBSurfaceWithFormatFrom(framePixels_.get(), w, h, 32, w * 4,
                                                                     SDL_PIXELFORMAT_RGBA32)
                                : nullptr;
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) {
            const std::string err = SDL_GetError();
            if (surface_) SDL_FreeSurface(surface_);
            SDL_QuitSubSystem(subsystems_);
            throw std::runtime_error("cannot make an offscreen renderer: " + err);
        }
    } else {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        window_ = SDL_CreateWindow("Operator Isle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            const std::string err = SDL_GetError();
            SDL_QuitSubSystem(subsystems_);
            throw std::runtime_error("cannot open a window: " + err);
        }
        SDL_SetWindowMinimumSize(window_, 180, 320);
        // The window's own surface (shared memory with the X server, say) keeps the
        // frame shown, so a frame that changed in a few places costs only those
        // places, and the game's own loops draw into it as they draw offscreen. A GL
        // renderer's back buffer holds nothing defined after it is shown, and a
        // software GL (what a machine without a graphics driver has) is slower at
        // drawing whole frames than those loops and slow to start.
        const SDL_Surface* own = ownSurface ? SDL_GetWindowSurface(window_) : nullptr;
        if (own && own->format->BytesPerPixel == 4) {
            sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            surfaceWindow_ = sdl_ != nullptr;
        }
    }
    if (!headless_ && !keepLastFrame_ && !surfaceWindow_) {
        // A player's window with a GL renderer: its renderer (a GL context, the
        // longest step of a start on a software GL) is made when the first frame is
        // drawn, and the frame's pictures are made on the helpers meanwhile.
        SDL_Window* window = window_;
        const bool vsync = opts.vsync;
        renderer_ = std::make_unique<SdlRenderer>(
            [window, vsync]() -> SDL_Renderer* {
                SDL_Renderer* made = windowRenderer(window, vsync);
                if (!made) eng::log(std::string("cannot make a renderer: ") + SDL_GetError());
                return made;
            },
            w, h, opts.assetDir);
    } else {
        if (!headless_ && !sdl_) {
            sdl_ = windowRenderer(window_, opts.vsync);
            if (!sdl_) {
                const std::string err = SDL_GetError();
                SDL_DestroyWindow(window_);
                SDL_QuitSubSystem(subsystems_);
                throw std::runtime_error("cannot make a renderer: " + err);
            }
        }
        renderer_ = std::make_unique<SdlRenderer>(sdl_, opts.assetDir);
    }
    renderer_->setSpriteDiskCache(opts.spriteCacheDir);
    if (surfaceWindow_) renderer_->setWindowSurface(window_);
    renderer_->setUseFrameTexture(!headless_ && !surfaceWindow_ && keepLastFrame_ &&
                                  SDL_RenderTargetSupported(sdl_));
    if (headless_) {
        renderer_->setTextureFormat(SDL_PIXELFORMAT_RGBA32);
        renderer_->setTargetSurface(surface_);
        renderer_->setDrawOnlyWhenRead(opts.drawOnlyWhenRead);
    }
    audio_ = std::make_unique<SdlAudio>(opts.assetDir + "/sounds", headless_);
    capture_ = std::make_unique<SdlCapture>(*renderer_);
    // Fresh memory is slow to touch the first time: the frame's, and a first
    // capture's, are backed on a helper while the first scene is built.
    if (framePixels_)
        renderer_->prepareMemory(framePixels_, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    int ow = 0, oh = 0;
    renderer_->outputSize(ow, oh);
    if (ow > 0 && oh > 0) capture_->keepSpare(ow, oh);
}

SdlBackend::~SdlBackend() {
    capture_.reset();
    audio_.reset();
    // The renderer may have made the SDL renderer itself.
    SDL_Renderer* sdl = renderer_ ? renderer_->sdlRenderer() : sdl_;
    renderer_.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlBackend::setPaused(eng::World& world, bool paused) {
    if (paused == paused_) return;  // focus loss and minimising arrive together
    paused_ = paused;
    world.appPause(paused);
}

void SdlBackend::updateScreenSize(eng::World& world) {
    int w = 0, h = 0;
    renderer_->outputSize(w, h);
    const FrameRect fr = fitFrame(w, h);
    if (world.screenWidth() != fr.w || world.screenHeight() != fr.h) world.setScreenSize(fr.w, fr.h);
}

eng::Vec2 SdlBackend::windowToWorld(const eng::World& world, float wx, float wy) const {
    int ow = 0, oh = 0;
    renderer_->outputSize(ow, oh);
    float sx = 1, sy = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(ow) / static_cast<float>(ww);
            sy = static_cast<float>(oh) / static_cast<float>(wh);
        }
    }
    return cameraMapping(world, fitFrame(ow, oh)).toWorld({wx * sx, wy * sy});
}

eng::Vec2 SdlBackend::pixelToWorld(eng::World& world, int px, int py) const {
    // A pixel stands for its centre.
    return windowToWorld(world, static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
}

bool SdlBackend::pumpEvents(eng::World& world) {
    if (renderer_->broken()) return false;  // no way to draw: the game cannot go on
    updateScreenSize(world);                // so the first frame's presses meet the real layout
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                    !fingerDown_) {
                    mouseDown_ = true;
                    world.pointerDown(windowToWorld(world, e.button.x + 0.5f, e.button.y + 0.5f));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    world.pointerMove(windowToWorld(world, e.motion.x + 0.5f, e.motion.y + 0.5f));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = false;
                    world.pointerUp(windowToWorld(world, e.button.x + 0.5f, e.button.y + 0.5f));
                }
                break;
            case SDL_MOUSEWHEEL: {
                // Wheel notches, or a touchpad's two-finger scroll in fractions of one.
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                int mx = e.wheel.mouseX, my = e.wheel.mouseY;
                world.pointerWheel(windowToWorld(world, mx + 0.5f, my + 0.5f), notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger drives the pointer; others are ignored until it lifts.
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerDown_ || mouseDown_) break;
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
                    break;
                }
                float ww = 0, wh = 0;
                if (window_) {
                    int iw = 0, ih = 0;
                    SDL_GetWindowSize(window_, &iw, &ih);
                    ww = static_cast<float>(iw);
                    wh = static_cast<float>(ih);
                } else {
                    int ow = 0, oh = 0;
                    renderer_->outputSize(ow, oh);
                    ww = static_cast<float>(ow);
                    wh = static_cast<float>(oh);
                }
                const eng::Vec2 p = windowToWorld(world, e.tfinger.x * ww, e.tfinger.y * wh);
                if (e.type == SDL_FINGERDOWN) {
                    world.pointerDown(p);
                } else if (e.type == SDL_FINGERMOTION) {
                    world.pointerMove(p);
                } else {
                    fingerDown_ = false;
                    world.pointerUp(p);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    if (e.type == SDL_KEYUP)
                        world.input().release(eng::kBackKey);
                    else if (!e.key.repeat)
                        world.input().press(eng::kBackKey);
                } else if (const int key = focusKey(e.key.keysym.sym); key != 0) {
                    // Held arrows and Tab repeat, as they do in any list.
                    if (e.type == SDL_KEYUP)
                        world.input().release(key);
                    else
                        world.input().press(key);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!ignoreFocus) setPaused(world, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (!ignoreFocus) setPaused(world, false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!ignoreFocus) setPaused(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (!ignoreFocus) setPaused(world, false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        renderer_->forgetShown();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateScreenSize(world);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        running = false;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return running;
}

void SdlBackend::present() {
    if (headless_) return;
    if (keepLastFrame_ && !renderer_->keepsShownFrame())
        renderer_->readOutput(nullptr, shown_, shownW_, shownH_);
    renderer_->present();
}

int SdlBackend::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 &&
        mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60;
}

bool SdlBackend::lastFrame(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!headless_ && !renderer_->keepsShownFrame()) {
        if (shown_.empty()) return renderer_->readOutput(nullptr, rgba, w, h);
        rgba = shown_;
        w = shownW_;
        h = shownH_;
        return true;
    }
    return renderer_->readOutput(nullptr, rgba, w, h);
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!lastFrame(rgba, w, h)) return false;
    const std::vector<uint8_t> png = encodeRgbaPng(w, h, rgba);
    // The careful durable write: never through a link, never over a device.
    return !png.empty() && eng::writeFileAtomic(path, png.data(), png.size());
}

}  // namespace platform
