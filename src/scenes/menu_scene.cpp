#include "scenes/menu_scene.h"

#include <string>

#include "effects/blink.h"
#include "effects/button_grow.h"
#include "engine/components.h"
#include "level/coinhandling.h"
#include "menus/audiocontinue.h"
#include "menus/main_menu.h"
#include "menus/settings.h"
#include "menus/storage_note.h"
#include "menus/version.h"
#include "progress/player_prefs.h"
#include "scenes/coins_window.h"
#include "scenes/menu_windows.h"
#include "scenes/scene_kit.h"
#include "scenes/tutorial_window.h"

namespace scenes {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::World;
using namespace kit;

const eng::Color kRed = eng::Color::hex(0xD7263D);

// --- layout, reference units from the canvas centre (1080 x 1920)
constexpr Vec2 kSignPos{120, 600}, kSignSize{800, 480};
constexpr Vec2 kPiratePos{-250, 130}, kPirateSize{600, 600};
constexpr Vec2 kChestPos{-250, -250}, kChestSize{360, 300};
constexpr Vec2 kPlayPos{250, -90};
constexpr float kPlaySize = 340;
constexpr float kButtonsY = -560;
constexpr float kRoundButton = 170;
constexpr float kRoundGap = 36;
constexpr float kLinkButton = 168;  // small, yet its face is 144 across: a full-size tap target
constexpr float kLinkY = 132;       // the links end 48 units over the bottom edge
constexpr float kLinkX = 110;       // the first link, in from the left edge
constexpr float kLinkGap = 28;
constexpr float kRoundCaptionFont = 40;

// A stretched full-canvas picture.
GameObject* fill(World& w, const std::string& name, GameObject* canvas, const std::string& art) {
    GameObject* o = uiObject(w, name, canvas, {0, 0}, {0, 0}, {0, 0});
    auto* rt = o->get<eng::RectTransform>();
    rt->anchorMax = {1, 1};
    rt->setAnchoredPosition({0, 0});
    picture(o, art, false, false);
    return o;
}

struct RoundDesign {
    const char* name;
    const char* icon;
    const char* caption;
    void (menus::main_menu::*open)();
};

const RoundDesign kRound[] = {
    {"settings", "icon_settings", "Settings", &menus::main_menu::settingsmenu},
    {"coins", "icon_coins", "Coins", &menus::main_menu::displayshopmenu},
    {"rate", "icon_rate", "Rate", &menus::main_menu::ratemenu},
    {"tutorial", "icon_tutorial", "How to", &menus::main_menu::tutorialmenu},
    {"exit", "icon_exit", "Exit", &menus::main_menu::exitmenu},
};

}  // namespace

void buildMenuScene(World& w) {
    GameObject* cam = w.create("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->add<eng::Camera>();
    auto* menu = cam->add<menus::main_menu>();
    // On the camera, active from the start, so a stored "off" silences the music at once.
    auto* ticks = cam->add<menus::settings>();

    // The menu music lives on between the menu and the map; settings starts it.
    GameObject* music = w.create("Audioobject");
    auto* tune = music->add<eng::AudioSource>();
    tune->clip = "menu_music";
    tune->loop = true;
    music->add<menus::audiocontinue>();

    w.create("click")->add<eng::AudioSource>()->clip = "click";
    w.create("coin_sound")->add<eng::AudioSource>()->clip = "coin";

    GameObject* canvas = w.create("Canvas");
    canvas->add<eng::RectTransform>();
    canvas->add<eng::Canvas>();
    fill(w, "background", canvas, "deck_bg");
    continueIntoBars(w, "deck_bg");

    GameObject* pirate = centred(w, "pirate", canvas, kPiratePos, kPirateSize);
    picture(pirate, "pirate");
    // He blinks now and then.
    GameObject* eyes = centred(w, "eyes", pirate, {0, 0}, kPirateSize);
    picture(eyes, "pirate_eyes_closed")->setEnabled(false);
    eyes->add<effects::blink>();
    // He stands behind his treasure, on the deck.
    picture(centred(w, "chest", pirate, kChestPos - kPiratePos, kChestSize), "chest_open");
    GameObject* sign = centred(w, "sign", canvas, kSignPos, kSignSize);
    picture(sign, "title_sign");
    // The game's name painted on the sign's boards.
    text(w, "title", sign, {0, 40}, {kSignSize.x * 0.8f, 150}, "Operator", 128, kInk, "title");
    text(w, "subtitle", sign, {0, -80}, {kSignSize.x * 0.8f, 130}, "Isle", 124, kRed, "title");

    GameObject* play = centred(w, "play", canvas, kPlayPos, {kPlaySize, kPlaySize});
    picture(play, "btn_play", true);
    play->add<eng::Button>();
    // The play button breathes, so the eye goes to it first.
    auto* breathe = play->add<effects::button_grow>();
    breathe->max = 1.05f;
    breathe->min = 0.95f;
    breathe->speed = 0.01f;
    onClick(play, [menu] { menu->clicksound(); });
    onClick(play, [menu] { menu->startgame(); });

    // The round buttons, one row on the deck, each with its caption.
    GameObject* buttons = centred(w, "buttons", canvas, {0, kButtonsY}, {1040, 260});
    const int n = static_cast<int>(std::size(kRound));
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i) - (n - 1) / 2.0f) * (kRoundButton + kRoundGap);
        const RoundDesign& d = kRound[i];
        GameObject* b =
            kit::roundButton(w, d.name, buttons, {x, 20}, kRoundButton, d.icon, kIconShare, kIconLift);
        text(w, "caption", b, {0, -kRoundButton * 0.66f}, {200, 56}, d.caption, kRoundCaptionFont, kPaper,
             "title");
        onClick(b, [menu] { menu->clicksound(); });
        onClick(b, [menu, open = d.open] { (menu->*open)(); });
    }

    // The links, small at the bottom corners, and the version between them.
    GameObject* social =
        uiObject(w, "facebook", canvas, {0, 0}, {kLinkX, kLinkY}, {kLinkButton, kLinkButton});
    picture(social, "btn_small", true);
    social->add<eng::Button>();
    picture(centred(w, "icon", social, {0, 4}, {kLinkButton * 0.56f, kLinkButton * 0.56f}), "icon_social");
    onClick(social, [menu] { menu->clicksound(); });
    onClick(social, [menu] { menu->facebook(); });

    GameObject* privacy = uiObject(w, "privacy", canvas, {0, 0}, {kLinkX + kLinkButton + kLinkGap, kLinkY},
                                   {kLinkButton, kLinkButton});
    picture(privacy, "btn_small", true);
    privacy->add<eng::Button>();
    picture(centred(w, "icon", privacy, {0, 4}, {kLinkButton * 0.56f, kLinkButton * 0.56f}), "icon_privacy");
    onClick(privacy, [menu] { menu->clicksound(); });
    onClick(privacy, [menu] { menu->privacypolicy(); });

    // The version beside the links, on the bare deck (the barrel stands at the right).
    const float verLeft = kLinkX + 1.5f * kLinkButton + kLinkGap + 40;
    GameObject* ver = uiObject(w, "version", canvas, {0, 0}, {verLeft + 130, kLinkY}, {260, 60});
    auto* verText = ver->add<eng::Text>();
    verText->fontSize = 40;
    verText->color = kPaper;
    verText->align = eng::HAlign::Left;
    ver->add<menus::version>();

    // Said only when the device refuses to keep progress: a line of its own above the links.
    GameObject* note =
        uiObject(w, "storage_note", canvas, {0.5f, 0}, {0, kLinkY + kLinkButton * 0.5f + 50}, {940, 60});
    auto* noteText = note->add<eng::Text>();
    noteText->fontSize = 40;
    noteText->color = kPaper;
    note->add<menus::storage_note>();

    // --- the windows, over the overlay
    GameObject* black = overlay(w, canvas);
    // The coins window, with room for the balance where a level's window has its own.
    constexpr Vec2 kCoinsAt{0, -80};
    const CoinsWindow coins = buildCoinsWindow(w, canvas, kCoinsAt, true, false);
    // The balance stands there, over the window while it is open. Its pivot is the
    // pill's coin, a sixth of the way in, so an arriving coin lands on that coin
    // and leaves the count in view.
    constexpr Vec2 kHolder = kCoinsWindowBalanceSize;
    constexpr float kHolderIcon = 1.0f / 6.0f;
    // As the popped window rests, a little larger than built.
    const Vec2 holderAt = kCoinsAt + kCoinsWindowBalanceAt * kPopRest;
    GameObject* holder =
        centred(w, "Coin_holder", canvas,
                {holderAt.x + (kHolderIcon - 0.5f) * kHolder.x * kPopRest, holderAt.y}, kHolder);
    holder->get<eng::RectTransform>()->pivot = {kHolderIcon, 0.5f};
    holder->localScale = {kPopRest, kPopRest, 1};
    picture(holder, "pill_coin");
    eng::Text* count = balanceText(w, holder, 72);
    count->text = std::to_string(progress::totalCoins(w.prefs()));
    holder->add<level::coinhandling>()->cointextval = &count->gameObject();
    holder->setActive(false);
    menu->coinholder = holder;
    onClick(coins.videobutton, [menu] { menu->clicksound(); });
    onClick(coins.videobutton, [menu] { menu->showrewardedad(); });
    onClick(coins.close, [menu] { menu->clicksound(); });
    onClick(coins.close, [menu] { menu->destroyshopmenu(); });

    menu->shopwindow = coins.window;
    menu->ratewindow = buildRateWindow(w, canvas, menu);
    menu->settingswindow = buildSettingsWindow(w, canvas, menu, ticks);
    menu->exitwindow = buildExitWindow(w, canvas, menu);
    GameObject* lesson = buildTutorialWindow(w, canvas);
    if (GameObject* close = lesson->child("close")) {
        onClick(close, [menu] { menu->clicksound(); });
        onClick(close, [menu] { menu->destroytutorialmenu(); });
    }
    menu->tutorialwindow = lesson;
    menu->black = black;
    menu->videobutton = coins.videobutton;
    menu->pirate = pirate;
    menu->buttons = buttons;
    menu->play = play;
}

}  // namespace scenes
