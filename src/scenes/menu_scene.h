// The main menu "Main_Menu": the pirate beside the title sign on the ship's deck,
// the big play button, the round buttons for settings, coins, rate, tutorial and
// exit, the small links and the version; the five windows over a dark overlay;
// "Main Camera" with main_menu and settings; the music object "Audioobject".
#pragma once

#include "engine/world.h"

namespace scenes {

void buildMenuScene(eng::World& world);

}  // namespace scenes
