#include "scenes/level_windows.h"

#include <functional>
#include <string>

#include "engine/components.h"
#include "level/button_interface.h"
#include "level/game_script.h"
#include "level/network_button.h"
#include "level/video_click.h"
#include "rewards/audio_sound.h"
#include "scenes/coins_window.h"
#include "scenes/scene_kit.h"
#include "tutorial/screenshot.h"

namespace scenes {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

// --- sizes, reference units
constexpr float kPanelW = 1000;
// Room for two rows: with row centres at 170 and -200, the content runs from 280 (top edge of the
// big buttons) down to -375 (bottom of the lower captions), inside a half height of 520.
constexpr float kPauseH = 1040;
constexpr float kBigButton = 220;    // resume, restart, menu
constexpr float kSmallButton = 180;  // music, sound, rate
constexpr float kCloseButton = 150;

// --- the windows

// A row of three round buttons across a window with their captions under them,
// named "caption<firstCaption>" onwards.
struct RowButton {
    const char* name;
    const char* icon;
    const char* caption;
};

// Fills `out` in the order of `row`, so callers pick buttons by position. The two calls for the
// pause window pass 1 and 4 as firstCaption, which keeps the names caption1 to caption6 distinct
// within one parent.
void buttonRow(World& w, GameObject* win, float y, float captionY, float size, int firstCaption,
               const RowButton (&row)[3], GameObject* (&out)[3]) {
    // Columns stand 270 apart and captions are 260 wide, so neighbouring captions keep 10 units
    // between them; a wider caption box would overlap.
    const float xs[3] = {-270, 0, 270};
    for (int i = 0; i < 3; ++i)
        out[i] = roundButton(w, row[i].name, win, {xs[i], y}, size, row[i].icon, kIconShare, kIconLift);
    for (int i = 0; i < 3; ++i)
        text(w, "caption" + std::to_string(firstCaption + i), win, {xs[i], captionY}, {260, 70},
             row[i].caption, kCaptionFont);
}

GameObject* buildPauseWindow(World& w, GameObject* canvas, level::game_script* gs,
                             menus::audio_sound* audio) {
    GameObject* win = window(w, "pausewindow", canvas, {0, -80}, {kPanelW, kPauseH}, "panel", "Paused");
    const float row1 = 170, row2 = -200, captionGap = 160;
    GameObject* top[3];
    GameObject* bottom[3];
    buttonRow(w, win, row1, row1 - captionGap, kBigButton, 1,
              {{"resume", "icon_resume", "Resume"},
               {"restart", "icon_restart", "Restart"},
               {"menu", "icon_menu", "Menu"}},
              top);
    // The added 20 makes up for the smaller radius (90 against 110). Both rows then have their
    // caption centre 50 units under the button's edge: 60 to 10 above, -290 to -340 here.
    buttonRow(w, win, row2, row2 - captionGap + 20, kSmallButton, 4,
              {{"music", "icon_music", "Music"},
               {"sound", "icon_sound", "Sound"},
               {"rate", "icon_rate", "Rate us"}},
              bottom);
    // These indices follow the order of the rows above; reordering a row without changing them
    // would attach the wrong action to a button.
    GameObject *resume = top[0], *restart = top[1], *menu = top[2];
    GameObject *music = bottom[0], *sound = bottom[1], *rate = bottom[2];

    onClickWithSound(resume, gs, &level::game_script::destroypausemenu);
    onClickWithSound(restart, gs, &level::game_script::restartlevel);
    onClickWithSound(menu, gs, &level::game_script::loadmainmenu);
    // The sound toggle clicks after switching, so switching sound on is heard.
    onClick(music, [gs] { gs->clicksound(); });
    // The lambda holds a raw pointer to a behaviour on the camera, so the camera has to live as
    // long as this button can be clicked.
    onClick(music, [audio] { audio->togglemusic(); });
    onClick(sound, [audio] { audio->togglesound(); });
    onClick(sound, [gs] { gs->clicksound(); });
    onClickWithSound(rate, gs, &level::game_script::rateus);

    // The icons are what the audio behaviour swaps.
    audio->musicbutton = music->child("icon");
    // The "on" pictures here repeat the art names given to the lower row; change both together, or
    // the icon will differ after the first swap.
    audio->musiconbutton = "icon_music";
    audio->musicoffbutton = "icon_music_off";
    audio->soundbutton = sound->child("icon");
    audio->soundonbutton = "icon_sound";
    audio->soundoffbutton = "icon_sound_off";
    return win;
}

// Returns the window and passes its video button out through the reference, since button_interface
// needs that button as well.
GameObject* buildShopWindow(World& w, GameObject* canvas, level::game_script* gs, GameObject*& videoButton) {
    const CoinsWindow c = buildCoinsWindow(w, canvas, {0, -60}, true);
    videoButton = c.videobutton;
    videoButton->add<level::video_click>();
    onClickWithSound(c.close, gs, &level::game_script::destroyshopmenu);
    return c.window;
}

GameObject* buildChallengeWindow(World& w, GameObject* canvas, level::game_script* gs,
                                 tutorial::screenshot* shot) {
    const Vec2 size{kPanelW, 667};
    // Up the screen: the video offer stands under it.
    GameObject* win = window(w, "challengewindow", canvas, {0, 60}, size, "panel_wide", "Challenge");
    text(w, "text", win, {0, 90}, {820, 150}, "Stuck, or too easy? Send this puzzle to a friend!", kBodyFont);
    // Two 420-wide buttons centred at -230 and 230 leave 40 units between them and 60 to each side
    // of the panel.
    GameObject* challenge =
        wideButton(w, "challengefriends", win, {-230, -130}, {420, 150}, "icon_share", "Challenge");
    GameObject* help = wideButton(w, "askhelp", win, {230, -130}, {420, 150}, "icon_help", "Ask help");
    onClick(challenge, [gs] { gs->clicksound(); });
    onClick(challenge, [shot] { shot->Challengefriends(); });
    onClick(help, [gs] { gs->clicksound(); });
    onClick(help, [shot] { shot->helpfromfriends(); });
    // Measured from the window's centre: 90 in from the corner gives (410, 243.5), so the 150-unit
    // button stays 15 units inside both edges.
    GameObject* close = roundButton(w, "close", win, {size.x / 2 - 90, size.y / 2 - 90}, kCloseButton,
                                    "icon_close", kIconShare, kIconLift);
    onClickWithSound(close, gs, &level::game_script::destroychallengemenu);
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
    // Starts inactive, so whoever creates the offer has to activate it before it shows.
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
    // The level's first frame, kept for the challenge window's shares.
    auto* shot = camera->add<tutorial::screenshot>();

    GameObject* chime = w.create("hint_sound");
    chime->add<eng::AudioSource>()->clip = "hint";

    GameObject* black = overlay(w, canvas);
    // The balance pill of the top bar stands over the overlay, under the windows,
    // so a reward's coin is seen landing and the count running up while a window
    // is open.
    if (GameObject* pill = canvas->child("Coin_holder")) pill->moveLast();
    GameObject* videoButton = nullptr;
    gs->black = black;
    gs->pausewindow = buildPauseWindow(w, canvas, gs, audio);
    gs->shopwindow = buildShopWindow(w, canvas, gs, videoButton);
    gs->challengewindow = buildChallengeWindow(w, canvas, gs, shot);
    buttons->videobutton = videoButton;

    // The top controls and the hint button.
    GameObject* tips = canvas->child("Tips");
    buttons->tipbutton = tips;
    onClickWithSound(canvas->child("Pausebutton"), gs, &level::game_script::displaypausemenu);
    onClickWithSound(canvas->child("challenge"), gs, &level::game_script::displaychallengemenu);
    onClickWithSound(tips, gs, &level::game_script::tipoption);
    // The coin pill opens the coins window, while no window is open: over a window
    // (it stands over the overlay) a tap on it does nothing, as on the overlay.
    if (GameObject* coins = canvas->child("Coin_holder")) {
        if (auto* img = coins->get<eng::Image>()) img->raycastTarget = true;
        if (!coins->get<eng::Button>()) coins->add<eng::Button>();
        const eng::CompRef<level::game_script> ref(gs);
        onClick(coins, [ref] {
            level::game_script* c = ref.get();
            if (!c || c->playWindowOpen() || c->victorydisplayed || c->faileddisplayed) return;
            c->clicksound();
            c->displayshopmenu();
        });
    }
}

}  // namespace scenes
