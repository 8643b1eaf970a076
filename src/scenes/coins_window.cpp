#include "scenes/coins_window.h"

#include <string>

#include "engine/components.h"
#include "level/coinhandling.h"
#include "menus/loading.h"
#include "progress/player_prefs.h"
#include "scenes/scene_kit.h"

namespace scenes {

using eng::GameObject;
using eng::Vec2;
using namespace kit;

namespace {
constexpr float kPanelW = 1000, kPanelH = 1040;
constexpr float kBalanceRoom = 280;  // the balance pill's part at the top of the window
constexpr float kCloseButton = 150;
constexpr float kVideoRowX = -20;
}  // namespace

float coinsWindowHeight(bool withBalance) { return withBalance ? kPanelH : kPanelH - kBalanceRoom; }

CoinsWindow buildCoinsWindow(eng::World& w, GameObject* canvas, Vec2 pos, bool withBalance, bool ownBalance) {
    CoinsWindow c;
    const float height = coinsWindowHeight(withBalance);
    // Without its balance the window is shorter and its rows rise into the room,
    // centred under the title ribbon.
    const float lift = (kPanelH - height) / 2 - 40;
    GameObject* win = c.window = window(w, "shopwindow", canvas, pos, {kPanelW, height}, "panel", "Coins");

    if (withBalance && ownBalance) {
        // The balance, counting towards the saved one as coins arrive.
        GameObject* balance = centred(w, "balance", win, kCoinsWindowBalanceAt, kCoinsWindowBalanceSize);
        picture(balance, "pill_coin", false);
        eng::Text* count = balanceText(w, balance, 72);
        count->text = std::to_string(progress::totalCoins(w.prefs()));
        auto* counter = balance->add<level::coinhandling>();
        counter->cointextval = &count->gameObject();
    }

    // The video row: its label is laid out when the scene's controller starts (at
    // 150, 600 wide, in the row). The row sits a little left of the middle so that
    // the label's right edge keeps clear of the panel's wooden frame, whose paper
    // ends 444 from the middle: a first line as wide as the label reaches 430.
    GameObject* row = centred(w, "video", win, {kVideoRowX, -10 + lift}, {900, 300});
    flyingCoin(w, row, {-300, 0}, 190);
    text(w, "text", row, {150, 0}, {600, 240}, "Watch video AD & get 50 Coins", kBodyFont);

    c.videobutton = wideButton(w, "videobutton", win, {0, -270 + lift}, {540, 180}, "icon_video", "Watch AD");

    // Shown while a tapped video is still loading; its dots run from its first showing.
    eng::Text* wait = text(w, "Loading", win, {0, -400 + lift}, {600, 70}, "Please Wait.", kCaptionFont);
    wait->gameObject().add<menus::loading>();
    wait->gameObject().setActive(false);

    c.close = kit::roundButton(w, "close", win, {kPanelW / 2 - 95, height / 2 - 95}, kCloseButton,
                               "icon_close", kIconShare, kIconLift);
    return c;
}

}  // namespace scenes
