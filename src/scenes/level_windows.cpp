#include "scenes/level_windows.h"

#include <functional>
#include <string>

#include "engine/components.h"
#include "level/button_interface.h"
#include "level/coinhandling.h"
#include "level/game_script.h"
#include "level/lerpcoin.h"
#include "level/network_button.h"
#include "level/video_click.h"
#include "menus/audio_sound.h"
#include "progress/player_prefs.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

const Color kOverlay = Color::hex(0x000000, 0.55f);

// --- sizes, reference units
constexpr float kPanelW = 1000, kPanelH = 1040;  // the coins window
constexpr float kPauseH = 1040;
constexpr float kRibbonW = 640, kRibbonH = 128;
constexpr float kBigButton = 220;    // resume, restart, menu
constexpr float kSmallButton = 180;  // music, sound, rate
constexpr float kCloseButton = 150;
constexpr float kIconShare = 0.58f;  // an icon's share of its round button
constexpr float kIconLift = 0.02f;   // an icon's lift on its round button
constexpr float kTitleFont = 66;
constexpr float kCaptionFont = 44;
constexpr float kBodyFont = 50;

// A round gold button with a drawn icon on it.
GameObject* roundButton(World& w, const std::string& name, GameObject* parent, Vec2 pos, float size,
                        const std::string& icon) {
    return kit::roundButton(w, name, parent, pos, size, icon, kIconShare, kIconLift);
}

// A wide gold button with an icon at its left and a label.
GameObject* wideButton(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                       const std::string& icon, const std::string& caption) {
    GameObject* o = centred(w, name, parent, pos, size);
    picture(o, "btn_wide", true, false);
    o->add<eng::Button>();
    const float iconSize = size.y * 0.62f;
    picture(centred(w, "icon", o, {-size.x / 2 + size.y * 0.62f, size.y * 0.04f}, {iconSize, iconSize}), icon,
            false);
    text(w, "text", o, {size.y * 0.32f, size.y * 0.04f}, {size.x - size.y * 1.1f, size.y * 0.8f}, caption,
         kCaptionFont);
    return o;
}

// A window: a parchment panel with a title ribbon, inactive, at scale 0 so that
// its first opening pops it up from nothing.
GameObject* window(World& w, const std::string& name, GameObject* canvas, Vec2 pos, Vec2 size,
                   const std::string& panel, const std::string& title) {
    GameObject* o = centred(w, name, canvas, pos, size);
    picture(o, panel, true, false);
    addWindowPop(o);
    GameObject* ribbon = centred(w, "title", o, {0, size.y / 2 - kRibbonH * 0.30f}, {kRibbonW, kRibbonH});
    picture(ribbon, "title_ribbon", false);
    text(w, "text", ribbon, {0, kRibbonH * 0.06f}, {kRibbonW * 0.7f, kRibbonH * 0.8f}, title, kTitleFont,
         kPaper, "title");
    o->setActive(false);
    return o;
}

void onClick(GameObject* o, std::function<void()> fn) {
    if (!o) return;
    if (auto* b = o->get<eng::Button>()) b->addListener(std::move(fn));
}

// A flying coin "coin_win" resting on its sibling "icon": the label group
// "holder" with its "text" shows the amount ("+50") during a flight; the coin
// writes it at its first step, so it starts empty.
void flyingCoin(World& w, GameObject* parent, Vec2 pos, float size) {
    picture(centred(w, "icon", parent, pos, {size, size}), "coin", false);
    GameObject* coin = centred(w, "coin_win", parent, pos, {size, size});
    picture(coin, "coin", false);
    coin->add<level::lerpcoin>();
    GameObject* holder = centred(w, "holder", coin, {0, size * 0.75f}, {size * 1.4f, size * 0.6f});
    picture(holder, "price_badge", false, false);
    text(w, "text", holder, {0, 0}, {size * 1.3f, size * 0.55f}, "", kCaptionFont);
    holder->setActive(false);
}

// --- the windows

GameObject* buildPauseWindow(World& w, GameObject* canvas, level::game_script* gs,
                             menus::audio_sound* audio) {
    GameObject* win = window(w, "pausewindow", canvas, {0, -80}, {kPanelW, kPauseH}, "panel", "Paused");
    const float row1 = 170, row2 = -200, captionGap = 160;
    const float xs[3] = {-270, 0, 270};

    GameObject* resume = roundButton(w, "resume", win, {xs[0], row1}, kBigButton, "icon_resume");
    GameObject* restart = roundButton(w, "restart", win, {xs[1], row1}, kBigButton, "icon_restart");
    GameObject* menu = roundButton(w, "menu", win, {xs[2], row1}, kBigButton, "icon_menu");
    const char* captions1[3] = {"Resume", "Restart", "Menu"};
    for (int i = 0; i < 3; ++i)
        text(w, std::string("caption") + std::to_string(i + 1), win, {xs[i], row1 - captionGap}, {260, 70},
             captions1[i], kCaptionFont);

    GameObject* music = roundButton(w, "music", win, {xs[0], row2}, kSmallButton, "icon_music");
    GameObject* sound = roundButton(w, "sound", win, {xs[1], row2}, kSmallButton, "icon_sound");
    GameObject* rate = roundButton(w, "rate", win, {xs[2], row2}, kSmallButton, "icon_rate");
    const char* captions2[3] = {"Music", "Sound", "Rate us"};
    for (int i = 0; i < 3; ++i)
        text(w, std::string("caption") + std::to_string(i + 4), win, {xs[i], row2 - captionGap + 20},
             {260, 70}, captions2[i], kCaptionFont);

    onClick(resume, [gs] { gs->clicksound(); });
    onClick(resume, [gs] { gs->destroypausemenu(); });
    onClick(restart, [gs] { gs->clicksound(); });
    onClick(restart, [gs] { gs->restartlevel(); });
    onClick(menu, [gs] { gs->clicksound(); });
    onClick(menu, [gs] { gs->loadmainmenu(); });
    // The sound toggle clicks after switching, so switching sound on is heard.
    onClick(music, [gs] { gs->clicksound(); });
    onClick(music, [audio] { audio->togglemusic(); });
    onClick(sound, [audio] { audio->togglesound(); });
    onClick(sound, [gs] { gs->clicksound(); });
    onClick(rate, [gs] { gs->clicksound(); });
    onClick(rate, [gs] { gs->rateus(); });

    // The icons are what the audio behaviour swaps.
    audio->musicbutton = music->child("icon");
    audio->musiconbutton = "icon_music";
    audio->musicoffbutton = "icon_music_off";
    audio->soundbutton = sound->child("icon");
    audio->soundonbutton = "icon_sound";
    audio->soundoffbutton = "icon_sound_off";
    return win;
}

GameObject* buildShopWindow(World& w, GameObject* canvas, level::game_script* gs, GameObject*& videoButton) {
    GameObject* win = window(w, "shopwindow", canvas, {0, -60}, {kPanelW, kPanelH}, "panel", "Coins");

    // The balance, counting towards the saved one as coins arrive.
    GameObject* balance = centred(w, "balance", win, {0, 250}, {480, 160});
    picture(balance, "pill_coin", false);
    eng::Text* count = text(w, "text", balance, {60, 0}, {300, 120}, "0", 72);
    count->text = std::to_string(progress::totalCoins(w.prefs()));
    auto* counter = balance->add<level::coinhandling>();
    counter->cointextval = &count->gameObject();

    // The video row: its label is laid out by the coins-window behaviour.
    GameObject* row = centred(w, "video", win, {0, -10}, {900, 300});
    flyingCoin(w, row, {-300, 0}, 190);
    text(w, "text", row, {150, 0}, {600, 240}, "Watch video AD & get 50 Coins", kBodyFont);

    videoButton = wideButton(w, "videobutton", win, {0, -270}, {540, 180}, "icon_video", "Watch AD");
    videoButton->add<level::video_click>();

    eng::Text* loading = text(w, "Loading", win, {0, -400}, {600, 70}, "Please Wait.", kCaptionFont);
    loading->gameObject().setActive(false);

    GameObject* close =
        roundButton(w, "close", win, {kPanelW / 2 - 95, kPanelH / 2 - 95}, kCloseButton, "icon_close");
    onClick(close, [gs] { gs->clicksound(); });
    onClick(close, [gs] { gs->destroyshopmenu(); });
    return win;
}

GameObject* buildChallengeWindow(World& w, GameObject* canvas, level::game_script* gs) {
    const Vec2 size{kPanelW, 667};
    // Up the screen: the video offer stands under it.
    GameObject* win = window(w, "challengewindow", canvas, {0, 60}, size, "panel_wide", "Challenge");
    text(w, "text", win, {0, 90}, {820, 150}, "Stuck, or too easy? Send this puzzle to a friend!", kBodyFont);
    wideButton(w, "challengefriends", win, {-230, -130}, {420, 150}, "icon_share", "Challenge");
    wideButton(w, "askhelp", win, {230, -130}, {420, 150}, "icon_help", "Ask help");
    GameObject* close =
        roundButton(w, "close", win, {size.x / 2 - 90, size.y / 2 - 90}, kCloseButton, "icon_close");
    onClick(close, [gs] { gs->clicksound(); });
    onClick(close, [gs] { gs->destroychallengemenu(); });
    return win;
}

GameObject* buildVideoCoin(World& w, GameObject* parent) {
    GameObject* offer = centred(w, "video_coin", parent, {0, 0}, {kPanelW, 300});
    picture(offer, "panel_wide", true, false);
    flyingCoin(w, offer, {-355, 0}, 160);
    text(w, "text", offer, {-85, 0}, {330, 220}, "Free coins for a short video", kCaptionFont);
    GameObject* button = wideButton(w, "videobutton", offer, {270, 0}, {320, 150}, "icon_video", "+50");
    button->add<level::video_click>();
    button->add<level::network_button>();
    offer->setActive(false);
    return offer;
}

}  // namespace

void registerVideoCoinPrefab(World& world) { world.addPrefab("video_coin", buildVideoCoin); }

void buildLevelWindows(World& w, GameObject* camera, GameObject* canvas) {
    registerVideoCoinPrefab(w);
    auto* gs = camera->get<level::game_script>();

    // The level music plays on the camera; the audio behaviour starts it.
    auto* music = camera->add<eng::AudioSource>();
    music->clip = "level_music";
    music->loop = true;
    auto* audio = camera->add<menus::audio_sound>();
    auto* buttons = camera->add<level::button_interface>();

    GameObject* chime = w.create("hint_sound");
    chime->add<eng::AudioSource>()->clip = "hint";

    GameObject* black = centred(w, "black", canvas, {0, 0}, {0, 0});
    {
        auto* rt = black->get<eng::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->setAnchoredPosition({0, 0});
        auto* shade = black->add<eng::Image>();
        shade->color = kOverlay;
        shade->raycastTarget = true;
        black->setActive(false);
    }
    GameObject* videoButton = nullptr;
    gs->black = black;
    gs->pausewindow = buildPauseWindow(w, canvas, gs, audio);
    gs->shopwindow = buildShopWindow(w, canvas, gs, videoButton);
    gs->challengewindow = buildChallengeWindow(w, canvas, gs);
    buttons->videobutton = videoButton;

    // The top controls and the hint button.
    GameObject* tips = canvas->child("Tips");
    buttons->tipbutton = tips;
    onClick(canvas->child("Pausebutton"), [gs] { gs->clicksound(); });
    onClick(canvas->child("Pausebutton"), [gs] { gs->displaypausemenu(); });
    onClick(canvas->child("challenge"), [gs] { gs->clicksound(); });
    onClick(canvas->child("challenge"), [gs] { gs->displaychallengemenu(); });
    onClick(tips, [gs] { gs->clicksound(); });
    onClick(tips, [gs] { gs->tipoption(); });
    // The coin pill opens the coins window.
    if (GameObject* coins = canvas->child("Coin_holder")) {
        if (auto* img = coins->get<eng::Image>()) img->raycastTarget = true;
        if (!coins->get<eng::Button>()) coins->add<eng::Button>();
        onClick(coins, [gs] { gs->clicksound(); });
        onClick(coins, [gs] { gs->displayshopmenu(); });
    }
}

}  // namespace scenes
