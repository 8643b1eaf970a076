// The end of a level scene: the victory window "victorywindow" and the failure
// window "failedwindow" under "Canvas", the coin counter on "Coin_holder", the
// timer on "Time_Holder", the hint price badge, the chest's blinks and, on the
// last level, the star shower under "Main Camera". Runs after the level's other
// windows are built (it sits over them and uses their overlay).
#pragma once

#include "engine/world.h"

namespace scenes {

void buildLevelEndWindows(eng::World& world, eng::GameObject* canvas);

}  // namespace scenes
