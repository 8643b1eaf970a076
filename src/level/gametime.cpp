/*
 * Takes the allowance from the controller once at the start, then on each frame rewrites the label
 * and tests for a lost level.
 */
#include "level/gametime.h"

#include <cmath>
#include <cstdio>

#include "engine/components.h"
#include "engine/world.h"
#include "level/controller.h"

namespace level {

// For -5, floor(-5 / 60) is -1 and the rest is -5 + 60 = 55, so the rest is never negative.
std::string timerText(int seconds) {
    const double minutes = std::floor(static_cast<double>(seconds) / 60.0);
    const double rest = static_cast<double>(seconds) - 60.0 * minutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", minutes, rest);
    return buf;
}

void gametime::onStart() {
    if (const game_script* gs = controller(world())) gametimeval = gs->gametime;
}

void gametime::onFrame() {
    if (eng::GameObject* o = gametimetext.get())
        if (auto* t = o->get<eng::Text>()) t->text = timerText(gametimeval);
    game_script* gs = controller(world());
    if (gs && gametimeval <= 0 && !gs->victoryachieved) gs->displayfailedmenu();
}

}  // namespace level
