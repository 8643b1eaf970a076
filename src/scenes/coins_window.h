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

// The window's height, reference units: shorter without room for a balance.
float coinsWindowHeight(bool withBalance);

// Where a balance pill stands in the window with room for one, and its size.
inline constexpr eng::Vec2 kCoinsWindowBalanceAt{0, 250};
inline constexpr eng::Vec2 kCoinsWindowBalanceSize{480, 160};

// withBalance leaves room for a balance at the window's top; ownBalance puts the
// window's own pill "balance" there (the menu puts its "Coin_holder" there
// instead, over the window).
CoinsWindow buildCoinsWindow(eng::World& w, eng::GameObject* canvas, eng::Vec2 pos, bool withBalance,
                             bool ownBalance = true);

}  // namespace scenes
