// The coins window "shopwindow", the same in the levels and in the menu: the
// "video" row (its offer label and flying coin), the video button, the waiting
// label "Loading" and the close button. Each scene wires the buttons itself.
#pragma once

#include "engine/math.h"
#include "engine/world.h"

namespace scenes {

struct CoinsWindow {
    eng::GameObject* window = nullptr;
    eng::GameObject* videobutton = nullptr;
    eng::GameObject* close = nullptr;
};

// The window's height, reference units: shorter without its own balance.
float coinsWindowHeight(bool withBalance);

// withBalance adds the window's own balance pill "balance" (a level's balance
// stands in its top bar, out of sight behind the overlay).
CoinsWindow buildCoinsWindow(eng::World& w, eng::GameObject* canvas, eng::Vec2 pos, bool withBalance);

}  // namespace scenes
