// The menu's rate, settings and exit windows under "Canvas", wired to the menu
// controller (and the settings ticks to settings).
#pragma once

#include "engine/world.h"
#include "menus/main_menu.h"
#include "menus/settings.h"

namespace scenes {

eng::GameObject* buildRateWindow(eng::World& w, eng::GameObject* canvas, menus::main_menu* menu);
eng::GameObject* buildSettingsWindow(eng::World& w, eng::GameObject* canvas, menus::main_menu* menu,
                                     menus::settings* ticks);
eng::GameObject* buildExitWindow(eng::World& w, eng::GameObject* canvas, menus::main_menu* menu);

}  // namespace scenes
