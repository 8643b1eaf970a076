#include "scenes/level_effects.h"

#include "effects/animation.h"
#include "effects/boxing.h"
#include "effects/button_grow.h"
#include "effects/flare.h"
#include "effects/grow.h"
#include "effects/rotate_star.h"
#include "effects/shake_icon.h"
#include "effects/shakehead.h"
#include "engine/components.h"
#include "level/controller.h"

namespace scenes {
namespace {

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using eng::World;

// The controls wait above the top edge (the hint button right of the right edge)
// and slide down (in) to where the layout puts them.
constexpr float kAboveTop = 330;
constexpr float kRightOfEdge = 400;

// A quick ease-out: most of the way in the first half of the slide.
eng::AnimationCurve slideCurve() { return eng::AnimationCurve({{0, 0, 2.2f, 2.2f}, {1, 1, 0, 0}}); }

Vec3 at(GameObject* o) {
    const Vec2 p = o->get<eng::RectTransform>()->anchoredPosition();
    return {p.x, p.y, 0};
}

void moveBy(GameObject* o, Vec2 d) {
    auto* rt = o->get<eng::RectTransform>();
    rt->setAnchoredPosition(rt->anchoredPosition() + d);
}

void slideInControls(World& w, GameObject* canvas) {
    GameObject* timer = canvas->child("Time_Holder");
    GameObject* coin = canvas->child("Coin_holder");
    GameObject* punch = canvas->child("challenge");
    GameObject* pause = canvas->child("Pausebutton");
    GameObject* hint = canvas->child("Tips");
    for (GameObject* o : {timer, coin, punch, pause, hint})
        if (!o || !o->get<eng::RectTransform>()) return;

    // The end positions are the layout as the controller aligns it. It aligns when
    // the scene is created, so it does so here once to give the end positions, and
    // the controls go back to their designed places, moved out of view; the
    // alignment at creation then works on those, and the controls wait aligned.
    const Vec3 designed[4] = {at(timer), at(coin), at(punch), at(pause)};
    if (level::game_script* gs = level::controller(w)) gs->preparesafearea();

    GameObject* holder = w.create("control_slides");
    auto* a = holder->add<effects::animation>();
    a->slideCurve = slideCurve();
    a->timerfinalPosition = at(timer);
    a->coinfinalPosition = at(coin);
    a->punchfinalPosition = at(punch);
    a->pausefinalPosition = at(pause);
    a->hintfinalPosition = at(hint);

    GameObject* top[4] = {timer, coin, punch, pause};
    for (int i = 0; i < 4; ++i)
        top[i]->get<eng::RectTransform>()->setAnchoredPosition({designed[i].x, designed[i].y + kAboveTop});
    moveBy(hint, {kRightOfEdge, 0});

    hint->add<effects::shakehead>();
    punch->add<effects::boxing>();
}

void victoryEffects(World& w, GameObject* win) {
    // A beam of light rising behind the stars as the window opens, then gone.
    if (GameObject* glow = win->child("glow")) {
        GameObject* beam = w.create("flare", glow);
        auto* rt = beam->add<eng::RectTransform>();
        rt->sizeDelta = {480, 600};
        rt->setAnchoredPosition({0, 0});
        beam->localScale = {1, 0.05f, 1};
        auto* img = beam->add<eng::Image>();
        img->sprite = "glow";
        img->color = {1, 1, 1, 0};
        img->raycastTarget = false;
        auto* f = beam->add<effects::flare>();
        f->maxscale = 1;
        f->factor = 0.02f;
    }
    for (const char* name : {"star1", "star2", "star3"})
        if (GameObject* star = win->child(name)) star->add<effects::rotate_star>()->speed = 0.75f;
    if (GameObject* icon = win->child("next/icon")) {
        auto* s = icon->add<effects::shake_icon>();
        s->start = 1.5f;
        s->frequency = 1.2f;
    }
}

void failedEffects(GameObject* win) {
    if (GameObject* ship = win->child("ship")) {
        ship->localScale = {0.6f, 0.6f, 0.6f};
        auto* g = ship->add<effects::grow>();
        g->finalscale = 1;
        g->factor = 0.02f;
    }
    if (GameObject* restart = win->child("restart")) {
        auto* b = restart->add<effects::button_grow>();
        b->min = 0.94f;
        b->max = 1.06f;
        b->speed = 0.01f;
    }
}

}  // namespace

void addLevelEffects(World& w) {
    GameObject* canvas = w.find("Canvas");
    if (!canvas) return;
    slideInControls(w, canvas);
    if (GameObject* win = canvas->child("victorywindow")) victoryEffects(w, win);
    if (GameObject* win = canvas->child("failedwindow")) failedEffects(win);
}

}  // namespace scenes
