#include "level/gametime.h"

#include <cmath>
#include <cstdio>

#include "engine/components.h"
#include "engine/world.h"
#include "level/game_script.h"

namespace level {

std::string timerText(int seconds) {
    const double minutes = std::floor(static_cast<double>(seconds) / 60.0);
    const double rest = static_cast<double>(seconds) - 60.0 * minutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", minutes, rest);
    return buf;
}

void gametime::onStart() {
    if (eng::GameObject* cam = world().find("Main Camera"))
        if (auto* gs = cam->get<game_script>()) gametimeval = gs->gametime;
}

void gametime::onFrame() {
    if (eng::GameObject* o = gametimetext.get())
        if (auto* t = o->get<eng::Text>()) t->text = timerText(gametimeval);
    eng::GameObject* cam = world().find("Main Camera");
    auto* gs = cam ? cam->get<game_script>() : nullptr;
    if (gs && gametimeval <= 0 && !gs->victoryachieved) gs->displayfailedmenu();
}

}  // namespace level
