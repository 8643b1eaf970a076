/*
 * Builds the menu's rate, settings and exit windows under the canvas and wires their buttons to
 * the menu controller. Each builder makes a titled panel, fills it, adds a corner close button and
 * returns the panel, which buildMenuScene stores in the controller. A button gets two listeners,
 * one for the click sound and one for the action, and the order of adding them matters for the
 * sound switch. The listeners keep the raw menu and ticks pointers, so both components must
 * outlive the buttons.
 */
#include "scenes/menu_windows.h"

#include <string>

#include "engine/components.h"
#include "scenes/scene_kit.h"

namespace scenes {

using eng::GameObject;
using eng::Vec2;
using eng::World;
using namespace kit;

namespace {

constexpr float kPanelW = 960;
constexpr float kCloseButton = 150;
constexpr float kTickBox = 150;

// Puts the button's centre 90 units in from the top right corner: a 960 x 900 window gives {390,
// 360}, which leaves 15 units between the 150-unit button and the edges. The caller adds the
// listeners.
GameObject* closeButton(World& w, GameObject* win, Vec2 size) {
    return kit::roundButton(w, "close", win, {size.x / 2 - 90, size.y / 2 - 90}, kCloseButton, "icon_close",
                            kIconShare, kIconLift);
}

// A settings row: a round icon, its name and a tick box whose tick (named after
// the settings field) shows the choice. The box is the button.
GameObject* tickRow(World& w, GameObject* win, const std::string& name, float y, const std::string& icon,
                    const std::string& caption, const std::string& tickName) {
    // The row is centred at x = 0 in the window, so x offsets inside it equal window offsets; the
    // tick, a child of the window, relies on this to land on the box at 270.
    GameObject* row = centred(w, name, win, {0, y}, {800, 180});
    picture(centred(w, "icon", row, {-300, 0}, {140, 140}), icon);
    eng::Text* t = text(w, "text", row, {-40, 0}, {340, 100}, caption, 62);
    t->align = eng::HAlign::Left;
    GameObject* box = centred(w, "box", row, {270, 0}, {kTickBox, kTickBox});
    picture(box, "tick_box", true);
    box->add<eng::Button>();
    // The tick sits on the row, beside the box in the hierarchy, over it on screen.
    GameObject* tick = centred(w, tickName, win, {270, y + 14}, {kTickBox * 0.95f, kTickBox * 0.95f});
    picture(tick, "tick");
    return box;
}

}  // namespace

GameObject* buildRateWindow(World& w, GameObject* canvas, menus::main_menu* menu) {
    const Vec2 size{kPanelW, 860};
    GameObject* win = window(w, "ratewindow", canvas, {0, 0}, size, "panel", "Rate us");
    text(w, "text", win, {0, 170}, {780, 200}, "Enjoying the isle? Five stars help other pirates find it!",
         kBodyFont);
    for (int i = 0; i < 5; ++i) {
        const float x = -300 + 150.0f * static_cast<float>(i);
        // Raises the middle stars into a shallow arc: the five centres stand at y = -10, 5, 20, 5
        // and -10.
        const float lift = (i == 2) ? 30.0f : (i == 1 || i == 3) ? 15.0f : 0.0f;
        picture(centred(w, "star" + std::to_string(i + 1), win, {x, -10 + lift}, {140, 140}), "star_rate");
    }
    GameObject* rate = wideButton(w, "rate", win, {0, -230}, {520, 170}, "icon_rate", "Rate now");
    onClick(rate, [menu] { menu->clicksound(); });
    onClick(rate, [menu] { menu->rateus(); });
    GameObject* close = closeButton(w, win, size);
    onClick(close, [menu] { menu->clicksound(); });
    onClick(close, [menu] { menu->destroyratemenu(); });
    return win;
}

GameObject* buildSettingsWindow(World& w, GameObject* canvas, menus::main_menu* menu,
                                menus::settings* ticks) {
    const Vec2 size{kPanelW, 900};
    GameObject* win = window(w, "settingswindow", canvas, {0, 0}, size, "panel", "Settings");
    GameObject* music = tickRow(w, win, "musicrow", 150, "icon_music", "Music", "musictick");
    GameObject* sound = tickRow(w, win, "soundrow", -60, "icon_sound", "Sound", "soundtick");
    // Found by name among the window's children, so these strings must match the tick names passed
    // to tickRow above, and the rows must be built first.
    ticks->musictick = win->child("musictick");
    ticks->soundtick = win->child("soundtick");
    onClick(music, [menu] { menu->clicksound(); });
    onClick(music, [ticks] { ticks->togglemusic(); });
    // The click follows the switch, so switching sound on is heard.
    onClick(sound, [ticks] { ticks->togglesound(); });
    onClick(sound, [menu] { menu->clicksound(); });

    GameObject* privacy =
        wideButton(w, "privacy", win, {0, -270}, {560, 150}, "icon_privacy", "Privacy policy");
    onClick(privacy, [menu] { menu->clicksound(); });
    onClick(privacy, [menu] { menu->privacypolicy(); });

    GameObject* close = closeButton(w, win, size);
    onClick(close, [menu] { menu->clicksound(); });
    onClick(close, [menu] { menu->destroysettingsmenu(); });
    return win;
}

GameObject* buildExitWindow(World& w, GameObject* canvas, menus::main_menu* menu) {
    const Vec2 size{kPanelW, 760};
    GameObject* win = window(w, "exitwindow", canvas, {0, 0}, size, "panel", "Leaving?");
    text(w, "text", win, {0, 120}, {780, 220}, "Leave the isle already? The treasure will wait for you.",
         kBodyFont);
    // With centres at -215 and 215 and a width of 380, the two buttons leave a gap of 50 units
    // between them.
    GameObject* yes = wideButton(w, "yes", win, {-215, -160}, {380, 160}, "icon_exit", "Leave");
    GameObject* no = wideButton(w, "no", win, {215, -160}, {380, 160}, "icon_resume", "Stay");
    onClick(yes, [menu] { menu->clicksound(); });
    onClick(yes, [menu] { menu->exitgame(); });
    onClick(no, [menu] { menu->clicksound(); });
    onClick(no, [menu] { menu->destroyexitmenu(); });
    GameObject* close = closeButton(w, win, size);
    onClick(close, [menu] { menu->clicksound(); });
    // Closing the window does the same as choosing to stay.
    onClick(close, [menu] { menu->destroyexitmenu(); });
    return win;
}

}  // namespace scenes
