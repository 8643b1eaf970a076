#pragma once
// What the scene builders share: the palette, the pop of every window and the
// small interface helpers. Sizes are reference units (1920 to the canvas height).

#include <functional>
#include <string>

#include "engine/components.h"
#include "engine/math.h"
#include "engine/world.h"
#include "level/game_script.h"

namespace scenes::kit {

// --- palette
inline const eng::Color kInk = eng::Color::hex(0x3B2412);
inline const eng::Color kPaper = eng::Color::hex(0xFFF4DC);
inline const eng::Color kOverlay = eng::Color::hex(0x000000, 0.55f);

// --- windows and their controls, reference units
constexpr float kRibbonW = 640, kRibbonH = 128;  // a window's title ribbon
// A ribbon title's letters, descenders too, stand between the ribbon's stitches.
constexpr float kTitleFont = 48;
constexpr float kCaptionFont = 44;
constexpr float kBodyFont = 50;
constexpr float kIconShare = 0.58f;  // an icon's share of a window's round button
constexpr float kIconLift = 0.02f;   // and its lift on it

// --- the pop of every window: from scale 0 up to 1, down to 0.9 and back
constexpr float kPopScale = 1, kPopMin = 0.9f, kPopGrow = 0.1f, kPopShrink = 0.05f;
// The scale at which a popped window comes to rest.
constexpr float kPopRest = kPopScale + kPopShrink;

// An interface object anchored at one point of its parent.
eng::GameObject* uiObject(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 anchor,
                          eng::Vec2 pos, eng::Vec2 size);
// The same, anchored at its parent's centre.
eng::GameObject* centred(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                         eng::Vec2 size);

eng::Image* picture(eng::GameObject* o, const std::string& art, bool takesClicks = false,
                    bool keepAspect = true);

// A centred text object.
eng::Text* text(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                eng::Vec2 size, const std::string& s, float fontSize, eng::Color color = kInk,
                const std::string& font = "body");

// The balance on a coin pill (the picture "pill_coin", its coin at the left end):
// one line on the paper right of the coin, drawn smaller when a long balance would
// not fit there at fontSize.
constexpr float kBalanceLeft = 0.36f, kBalanceRight = 0.93f;  // shares of the pill's width
eng::Text* balanceText(eng::World& w, eng::GameObject* pill, float fontSize);

// A round gold button with a drawn icon on it: the icon takes iconShare of the
// button's size and sits iconLift of that size above its centre.
eng::GameObject* roundButton(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                             float size, const std::string& icon, float iconShare, float iconLift = 0);

// Makes a window start at scale 0 and pop up with the shared window pop.
void addWindowPop(eng::GameObject* win);

// How a window looks: a parchment panel with a title ribbon at its top edge.
struct WindowLook {
    eng::Vec2 pos;   // the panel's centre, from the canvas centre
    eng::Vec2 size;  // the panel's size
    std::string panel = "panel";
    bool keepPanelAspect = true;
    eng::Vec2 ribbonSize;
    float ribbonDrop = 0;  // the ribbon's centre below the panel's top edge
    eng::Vec2 titlePos;    // the title text's centre on the ribbon
    eng::Vec2 titleShare;  // the title text's share of the ribbon's width and height
    float titleFont = 0;
    bool titleWraps = true;
    std::string sound;  // the clip the window plays as it opens; "" for none
};

// The look of most windows: the panel art stretched to its size, the standard
// ribbon (kRibbonW x kRibbonH) and title (kTitleFont).
WindowLook panelLook(eng::Vec2 pos, eng::Vec2 size, const std::string& panel = "panel");

// A window titled `title` on the canvas: inactive, at scale 0 so that its first
// opening pops it up from nothing. Its panel takes the taps that miss its buttons.
eng::GameObject* window(eng::World& w, const std::string& name, eng::GameObject* canvas,
                        const std::string& title, const WindowLook& look);
// The same with panelLook(pos, size, panel).
eng::GameObject* window(eng::World& w, const std::string& name, eng::GameObject* canvas, eng::Vec2 pos,
                        eng::Vec2 size, const std::string& panel, const std::string& title);
// The title ribbon "title" with its "text" at the top edge of a window's panel.
eng::GameObject* titleRibbon(eng::World& w, eng::GameObject* win, const std::string& title,
                             const WindowLook& look);

// The dark overlay "black" over the whole canvas, taking every tap; inactive.
eng::GameObject* overlay(eng::World& w, eng::GameObject* canvas);

// A wide gold button with an icon at its left and a label "text".
eng::GameObject* wideButton(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                            eng::Vec2 size, const std::string& icon, const std::string& caption);

// Adds a click listener to the object's button (none when it has no button).
void onClick(eng::GameObject* o, std::function<void()> fn);
// A level's button: each click plays the controller's click sound, then runs its
// operation op, for as long as the controller lives.
void onClickWithSound(eng::GameObject* o, level::game_script* gs, void (level::game_script::*op)());

// A flying coin "coin_win" resting on its sibling "icon": the label group
// "holder" with its "text" shows the amount ("+50") during a flight; the coin
// writes it at its first step, so it starts empty. The label rides under the
// coin, so it stays on the screen where coins land at its top edge; the amount
// stands on the badge's paper, right of the badge's own coin.
constexpr float kFlightLabelLeft = 0.5f, kFlightLabelRight = 0.93f;  // shares of the badge's width
void flyingCoin(eng::World& w, eng::GameObject* parent, eng::Vec2 pos, float size);

// A full-canvas picture `art` (heightRef reference units tall, centred) goes on
// past the frame's sides in a window wider than the game's widest frame (3:4),
// where the frame stands between bars: world copies behind the interface,
// mirrored beside the frame and straight beyond, each meeting the next edge to
// edge. In a frame with no bars they lie off the screen.
void continueIntoBars(eng::World& w, const std::string& art, float heightRef = eng::kRefHeight);

}  // namespace scenes::kit
