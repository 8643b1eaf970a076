#include "scenes/level_end_windows.h"

#include <string>

#include "engine/components.h"
#include "level/coinhandling.h"
#include "level/controller.h"
#include "level/gametime.h"
#include "level/star_particles.h"
#include "level/star_victory.h"
#include "level/tip_coin.h"
#include "level/treasure_box.h"
#include "level/victorycoins.h"
#include "rewards/lerpcoin.h"
#include "scenes/scene_kit.h"

namespace scenes {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::World;

using namespace kit;

const Color kCompleted = Color::hex(0x3E8E41);  // the success green, a shade deeper to read on parchment

// --- the windows (reference units, from the canvas centre)
constexpr Vec2 kPanelSize{864, 1056};  // the panel art is 9:11
constexpr float kPanelY = -60;
constexpr Vec2 kRibbonSize{760, 152};
constexpr float kRibbonFont = 58;  // inside the ribbon's stitches
constexpr float kButtonRowY = -340;
constexpr float kButton = 180, kNextButton = 200;
constexpr float kButtonGap = 250;
constexpr float kIconFraction = 0.56f;  // an icon's share of its round button

// The look of the victory and failure windows; each plays its clip as it opens.
WindowLook look(const std::string& sound) {
    WindowLook l;
    l.pos = {0, kPanelY};
    l.size = kPanelSize;
    l.ribbonSize = kRibbonSize;
    l.ribbonDrop = 10;
    l.titlePos = {0, 15.6f};  // the middle between the stitches
    l.titleShare = {0.78f, 0.7f};
    l.titleFont = kRibbonFont;
    l.titleWraps = false;
    l.sound = sound;
    return l;
}

// Star pop: a quicker growth and a deeper settle.
constexpr float kStarPopMin = 0.8f, kStarPopGrow = 0.15f, kStarPopShrink = 0.06f;

struct StarPlace {
    float x, y, size;
};
// Popping and turning, the outer stars keep clear of the window's frame.
constexpr StarPlace kStars[3] = {{-240, 200, 230}, {0, 250, 280}, {240, 200, 230}};

// A grey slot shows where a star will land and goes once it has: the gold star
// turns, and a turned star over its upright slot would show both outlines.
class slot_release : public eng::Behaviour {
public:
    eng::ObjRef star;
    float landed = 0.5f;  // the star's scale from which it covers its place

    void onFrame() override {
        const eng::GameObject* s = star.get();
        const bool on = !(s && s->activeInHierarchy() && s->localScale.x >= landed);
        if (eng::Image* img = gameObject().get<eng::Image>(); img && img->enabled() != on)
            img->setEnabled(on);
    }
};

void buildVictoryWindow(World& w, GameObject* canvas, level::game_script* gs) {
    GameObject* win = window(w, "victorywindow", canvas, "Treasure found!", look("victory"));
    centred(w, "glow", win, {0, 215}, {820, 600})->add<eng::Image>()->sprite = "glow";
    win->child("glow")->get<eng::Image>()->raycastTarget = false;

    GameObject* slots[3] = {};
    for (int i = 0; i < 3; ++i) {
        slots[i] = centred(w, "slot" + std::to_string(i + 1), win, {kStars[i].x, kStars[i].y},
                           {kStars[i].size, kStars[i].size});
        picture(slots[i], "star_slot");
    }

    // What follows the stars: the "completed" label, whose start sends the reward.
    GameObject* completed = nullptr;
    GameObject* stars[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject* s = centred(w, "star" + std::to_string(i + 1), win, {kStars[i].x, kStars[i].y},
                                {kStars[i].size, kStars[i].size});
        picture(s, "star_big");
        s->localScale = {0, 0, 0};
        stars[i] = s;
        slots[i]->add<slot_release>()->star = s;
    }
    eng::Text* done =
        text(w, "completed", win, {0, 0}, {780, 110}, "Level complete!", 62, kCompleted, "title");
    completed = &done->gameObject();
    completed->add<level::victorycoins>();
    for (int i = 0; i < 3; ++i) {
        auto* sv = stars[i]->add<level::star_victory>();
        sv->actualscale = kPopScale;
        sv->minscale = kStarPopMin;
        sv->firstfactor = kStarPopGrow;
        sv->secondfactor = kStarPopShrink;
        sv->starid = i + 1;
        sv->nextstar = i < 2 ? stars[i + 1] : completed;
        sv->parentanimationdone = win;
        if (i > 0) stars[i]->setActive(false);
    }
    completed->setActive(false);

    // Where the reward coin rests and starts from.
    centred(w, "icon", win, {0, -135}, {110, 110});

    onClickWithSound(
        roundButton(w, "menu", win, {-kButtonGap, kButtonRowY}, kButton, "icon_menu", kIconFraction), gs,
        &level::game_script::loadmainmenu);
    onClickWithSound(roundButton(w, "restart", win, {0, kButtonRowY}, kButton, "icon_restart", kIconFraction),
                     gs, &level::game_script::restartlevel);
    onClickWithSound(
        roundButton(w, "next", win, {kButtonGap, kButtonRowY}, kNextButton, "icon_next", kIconFraction), gs,
        &level::game_script::loadnextlevel);

    // The flying coin, last so that it flies over everything in the window.
    GameObject* coin = centred(w, "coin_win", win, {0, -135}, {110, 110});
    coin->add<level::lerpcoin>();
    // The amount floats over the coin, so it stays readable where the coin lands;
    // the coin writes it ("+5") at its first step.
    GameObject* holder = centred(w, "holder", coin, {0, 0}, {220, 240});
    picture(centred(w, "coin", holder, {0, 0}, {110, 110}), "coin");
    text(w, "text", holder, {0, 95}, {220, 80}, "", 64, kCompleted, "title")->wrap = false;
    holder->setActive(false);

    gs->victorywindow = win;
}

void buildFailedWindow(World& w, GameObject* canvas, level::game_script* gs) {
    GameObject* win = window(w, "failedwindow", canvas, "Shipwrecked!", look("failure"));
    picture(centred(w, "ship", win, {0, 150}, {640, 480}), "sunken_ship");
    text(w, "message", win, {0, -150}, {740, 150}, "The sea wins this one.\nHoist the sails and try again!",
         48, kInk);
    onClickWithSound(
        roundButton(w, "menu", win, {-kButtonGap / 2 - 40, kButtonRowY}, kButton, "icon_menu", kIconFraction),
        gs, &level::game_script::loadmainmenu);
    onClickWithSound(roundButton(w, "restart", win, {kButtonGap / 2 + 40, kButtonRowY}, kNextButton,
                                 "icon_restart", kIconFraction),
                     gs, &level::game_script::restartlevel);
    gs->failedwindow = win;
}

}  // namespace

void buildLevelEndWindows(World& w, GameObject* canvas) {
    level::game_script* gs = level::controller(w);
    if (!gs || !canvas) return;

    buildVictoryWindow(w, canvas, gs);
    buildFailedWindow(w, canvas, gs);

    if (GameObject* coins = canvas->child("Coin_holder")) {
        auto* counter = coins->add<level::coinhandling>();
        counter->cointextval = coins->child("text");
    }
    if (GameObject* timer = canvas->child("Time_Holder")) {
        auto* label = timer->add<level::gametime>();
        label->gametimetext = timer->child("text");
    }
    if (GameObject* tips = canvas->child("Tips")) {
        if (GameObject* price = tips->child("price")) price->add<level::tip_coin>();
        // Where a level plays the coin sound of a landing coin.
        if (!tips->get<eng::AudioSource>()) tips->add<eng::AudioSource>()->clip = "coin";
    }
    if (GameObject* cover = w.findPath("Isle/chest_cover")) {
        auto* chest = w.findPath("Isle")->add<level::treasure_box>();
        chest->treasure = cover;
        chest->treasureopen = "chest_closed";
        chest->treasureclose = "chest_open";  // a blink: the lid lifts on the gold for a moment
        chest->timeinterval1 = 3;
        chest->timeinterval2 = 5;
    }

    // The last level ends in a shower of stars in front of every window.
    if (w.activeSceneName() == std::to_string(gs->maxlevels)) {
        GameObject* particles = w.create("star_particles", &gs->gameObject());
        particles->localPosition = {0, 0, 10};
        particles->add<eng::RectTransform>();
        particles->add<eng::Canvas>()->sortingOrder = 20;
        particles->add<level::star_particles>();
        particles->setActive(false);
    }
}

}  // namespace scenes
