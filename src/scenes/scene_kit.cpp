#include "scenes/scene_kit.h"

#include "level/spoken_window.h"
#include "rewards/lerpcoin.h"
#include "rewards/menu_animation.h"

namespace scenes::kit {

using eng::GameObject;
using eng::Vec2;
using eng::World;

GameObject* uiObject(World& w, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
    GameObject* o = w.create(name, parent);
    auto* rt = o->add<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(pos);
    return o;
}

GameObject* centred(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    return uiObject(w, name, parent, {0.5f, 0.5f}, pos, size);
}

eng::Image* picture(GameObject* o, const std::string& art, bool takesClicks, bool keepAspect) {
    auto* img = o->add<eng::Image>();
    img->sprite = art;
    // Off unless asked for, so a tap on an icon goes to the button picture under it; buttons and
    // panels turn it on.
    img->raycastTarget = takesClicks;
    img->preserveAspect = keepAspect;
    return img;
}

eng::Text* text(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                const std::string& s, float fontSize, eng::Color color, const std::string& font) {
    GameObject* o = centred(w, name, parent, pos, size);
    auto* t = o->add<eng::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = color;
    t->font = font;
    return t;
}

eng::Text* balanceText(World& w, GameObject* pill, float fontSize) {
    // The pill must already have its RectTransform and size, which are read once here. A pill 300
    // wide gives a text box 171 wide, centred 43.5 right of the middle.
    const Vec2 pillSize = pill->get<eng::RectTransform>()->size();
    const float width = (kBalanceRight - kBalanceLeft) * pillSize.x;
    const float x = ((kBalanceLeft + kBalanceRight) / 2 - 0.5f) * pillSize.x;
    eng::Text* t = text(w, "text", pill, {x, 0}, {width, pillSize.y * 0.8f}, "0", fontSize);
    t->wrap = false;
    t->maxWidth = width;
    return t;
}

GameObject* roundButton(World& w, const std::string& name, GameObject* parent, Vec2 pos, float size,
                        const std::string& icon, float iconShare, float iconLift) {
    GameObject* o = centred(w, name, parent, pos, {size, size});
    picture(o, "btn_round", true);
    o->add<eng::Button>();
    picture(centred(w, "icon", o, {0, size * iconLift}, {size * iconShare, size * iconShare}), icon);
    return o;
}

GameObject* window(World& w, const std::string& name, GameObject* canvas, const std::string& title,
                   const WindowLook& look) {
    GameObject* win = centred(w, name, canvas, look.pos, look.size);
    picture(win, look.panel, true, look.keepPanelAspect);
    addWindowPop(win);
    if (!look.sound.empty()) win->add<eng::AudioSource>()->clip = look.sound;
    titleRibbon(w, win, title, look);
    win->add<level::spoken_window>()->words = title;
    win->setActive(false);
    return win;
}

GameObject* titleRibbon(World& w, GameObject* win, const std::string& title, const WindowLook& look) {
    // With panelLook's drop of 38.4 on a panel 1000 high the centre lies at y 461.6, so the 128
    // high ribbon stands 25.6 above the panel's top edge.
    GameObject* ribbon = centred(w, "title", win, {0, look.size.y / 2 - look.ribbonDrop}, look.ribbonSize);
    picture(ribbon, "title_ribbon");
    const Vec2 box{look.ribbonSize.x * look.titleShare.x, look.ribbonSize.y * look.titleShare.y};
    text(w, "text", ribbon, look.titlePos, box, title, look.titleFont, kPaper, "title")->wrap =
        look.titleWraps;
    return ribbon;
}

WindowLook panelLook(Vec2 pos, Vec2 size, const std::string& panel) {
    WindowLook l;
    l.pos = pos;
    l.size = size;
    l.panel = panel;
    l.keepPanelAspect = false;
    l.ribbonSize = {kRibbonW, kRibbonH};
    l.ribbonDrop = kRibbonH * 0.30f;
    l.titlePos = {0, kRibbonH * 0.1025f};  // the middle between the stitches
    l.titleShare = {0.7f, 0.8f};
    l.titleFont = kTitleFont;
    return l;
}

void onClickWithSound(GameObject* o, level::game_script* gs, void (level::game_script::*op)()) {
    // The listener holds a CompRef, not the raw pointer: a click after the controller is gone
    // finds null and does nothing, not even the sound.
    const eng::CompRef<level::game_script> ref(gs);
    onClick(o, [ref, op] {
        if (auto* c = ref.get()) {
            c->clicksound();
            (c->*op)();
        }
    });
}

void addWindowPop(GameObject* win) {
    win->localScale = {0, 0, 0};
    auto* pop = win->add<level::menu_animation>();
    pop->actualscale = kPopScale;
    pop->minscale = kPopMin;
    pop->firstfactor = kPopGrow;
    pop->secondfactor = kPopShrink;
}

GameObject* window(World& w, const std::string& name, GameObject* canvas, Vec2 pos, Vec2 size,
                   const std::string& panel, const std::string& title) {
    return window(w, name, canvas, title, panelLook(pos, size, panel));
}

GameObject* overlay(World& w, GameObject* canvas) {
    GameObject* black = uiObject(w, "black", canvas, {0, 0}, {0, 0}, {0, 0});
    auto* rt = black->get<eng::RectTransform>();
    // uiObject puts both anchors at one point; spreading them to opposite corners with a zero
    // sizeDelta makes the shade follow the canvas size. The position is set again because the
    // anchors changed after uiObject set it.
    rt->anchorMax = {1, 1};
    rt->setAnchoredPosition({0, 0});
    auto* shade = black->add<eng::Image>();
    shade->color = kOverlay;
    shade->raycastTarget = true;
    black->setActive(false);
    return black;
}

GameObject* wideButton(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                       const std::string& icon, const std::string& caption) {
    GameObject* o = centred(w, name, parent, pos, size);
    picture(o, "btn_wide", true, false);
    o->add<eng::Button>();
    // Icon size and place both follow the height: a 600 by 200 button gets a 124 icon centred 124
    // from its left edge, which leaves 62 free beside it.
    const float iconSize = size.y * 0.62f;
    picture(centred(w, "icon", o, {-size.x / 2 + size.y * 0.62f, size.y * 0.04f}, {iconSize, iconSize}), icon,
            false);
    text(w, "text", o, {size.y * 0.32f, size.y * 0.04f}, {size.x - size.y * 1.1f, size.y * 0.8f}, caption,
         kCaptionFont);
    return o;
}

// A null object or one without a Button is skipped silently, so the button component has to be
// added before this call.
void onClick(GameObject* o, std::function<void()> fn) {
    if (!o) return;
    if (auto* b = o->get<eng::Button>()) b->addListener(std::move(fn));
}

void continueIntoBars(World& w, const std::string& art, float heightRef) {
    // The widest frame is 3:4, 10 world units tall: the canvas picture is 7.5 wide.
    const float width = eng::kViewHeight * 0.75f, height = heightRef * eng::kWorldPerRef;
    GameObject* beside = w.create("bars_" + art);
    for (float side : {-1.0f, 1.0f})
        for (int k = 1; k <= 2; ++k) {
            GameObject* o = w.create("copy", beside);
            o->localPosition = {side * width * static_cast<float>(k), 0, 0};
            auto* sr = o->add<eng::SpriteRenderer>();
            sr->sprite = art;
            sr->size = {k == 1 ? -width : width, height};
            sr->sortingOrder = -1000;  // behind everything of the world
        }
}

void flyingCoin(World& w, GameObject* parent, Vec2 pos, float size) {
    picture(centred(w, "icon", parent, pos, {size, size}), "coin", false);
    GameObject* coin = centred(w, "coin_win", parent, pos, {size, size});
    picture(coin, "coin", false);
    coin->add<level::lerpcoin>();
    // The badge's picture is twice as wide as it is tall.
    const Vec2 badge{size * 1.3f, size * 0.65f};
    // For size 100 the badge is 130 by 65 and its centre lies 87.5 below the coin's, leaving a gap
    // of 5 between them.
    GameObject* holder = centred(w, "holder", coin, {0, -(size + badge.y) / 2 - size * 0.05f}, badge);
    picture(holder, "price_badge", false);
    const float width = (kFlightLabelRight - kFlightLabelLeft) * badge.x;
    const float x = ((kFlightLabelLeft + kFlightLabelRight) / 2 - 0.5f) * badge.x;
    eng::Text* amount = text(w, "text", holder, {x, 0}, {width, badge.y * 0.8f}, "", size * 0.28f);
    amount->wrap = false;
    amount->maxWidth = width;
    holder->setActive(false);
}

}  // namespace scenes::kit
