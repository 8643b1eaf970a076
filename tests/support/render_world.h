// A world drawn by the real offscreen back end with the game's own art, for tests
// that look at pixels or count what the renderer rasterises. Time is stepped by
// hand, as in test_world.h.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/log.h"
#include "engine/null_services.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "platform/sdl/sdl_backend.h"

namespace test {

struct RenderWorld {
    platform::BackendOptions options;
    std::unique_ptr<platform::Backend> backend;
    eng::NullServices devices;
    eng::Prefs prefs;
    eng::World world;

    // ok() is false when the back end could not open.
    RenderWorld(int widthPx, int heightPx) {
        options.headless = true;
        options.width = widthPx;
        options.height = heightPx;
        options.assetDir = (std::filesystem::path(OI_BUILD_DIR) / "assets").string();
        eng::setLogEcho(false);
        backend = platform::Backend::create(options);
        eng::setLogEcho(true);
        if (!backend) return;
        eng::Services s = devices.services();
        s.renderer = &backend->renderer();
        world.setServices(s);
        world.setPrefs(&prefs);
        world.setScreenSize(widthPx, heightPx);
    }
    bool ok() const { return backend != nullptr; }
    platform::SdlRenderer& renderer() { return static_cast<platform::SdlBackend&>(*backend).sdlRenderer(); }
};

}  // namespace test
