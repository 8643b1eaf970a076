#pragma once
// What the scene builders share: the palette, the pop of every window and the
// small interface helpers. Sizes are reference units (1920 to the canvas height).

#include <string>

#include "engine/components.h"
#include "engine/math.h"
#include "engine/world.h"

namespace scenes::kit {

// --- palette
inline const eng::Color kInk = eng::Color::hex(0x3B2412);
inline const eng::Color kPaper = eng::Color::hex(0xFFF4DC);

// --- the pop of every window: from scale 0 up to 1, down to 0.9 and back
constexpr float kPopScale = 1, kPopMin = 0.9f, kPopGrow = 0.1f, kPopShrink = 0.05f;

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

// A round gold button with a drawn icon on it: the icon takes iconShare of the
// button's size and sits iconLift of that size above its centre.
eng::GameObject* roundButton(eng::World& w, const std::string& name, eng::GameObject* parent, eng::Vec2 pos,
                             float size, const std::string& icon, float iconShare, float iconLift = 0);

// Makes a window start at scale 0 and pop up with the shared window pop.
void addWindowPop(eng::GameObject* win);

}  // namespace scenes::kit
