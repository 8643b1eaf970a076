#include "level/coinhandling.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/components.h"
#include "engine/world.h"
#include "level/controller.h"
#include "progress/player_prefs.h"

namespace level {
namespace {

eng::Text* textOf(const eng::ObjRef& o) { return o ? o->get<eng::Text>() : nullptr; }

int readInt(const std::string& s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
}

}  // namespace

int coinStep(int score, int balance) {
    // Widened so that a far-off balance cannot overflow the distance.
    const long long d = static_cast<long long>(balance) - score;
    if (d == 0) return score;
    const long long far = d >= 100 || d <= -100 ? 50 : 5;
    // The last step never passes the balance, so a balance that is not a multiple
    // of 5 is still reached instead of being stepped around for ever.
    const long long step = std::min(far, d > 0 ? d : -d);
    return static_cast<int>(d > 0 ? score + step : score - step);
}

void coinhandling::onStart() {
    if (eng::Text* t = textOf(cointextval)) {
        t->text = std::to_string(progress::totalCoins(world().prefs()));
        score = readInt(t->text);
    }
}

void coinhandling::onFrame() {
    if (world().activeSceneName() != "Main_Menu") {
        const game_script* gs = controller(world());
        if (gs && gs->victoryparadeactive) return;
    }
    eng::Text* t = textOf(cointextval);
    if (!t) return;
    score = readInt(t->text);
    score = coinStep(score, progress::totalCoins(world().prefs()));
    t->text = std::to_string(score);
}

}  // namespace level
