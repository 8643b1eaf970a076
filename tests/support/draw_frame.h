// Draws a world's frame on a back end outside World::step, as the game's loop does:
// the back end reports its size from its event pump, then the world lays out and
// hands the renderer its draw list.
#pragma once

#include "engine/world.h"
#include "platform/backend.h"

namespace test {

inline void drawFrame(platform::Backend& b, eng::World& w) {
    b.pumpEvents(w);
    b.renderer().render(w.frameList());
}

}  // namespace test
