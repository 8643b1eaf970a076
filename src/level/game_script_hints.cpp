// Hints: 50 coins each, revealed strictly in the equation's operator order.
#include <algorithm>

#include "board/hint.h"
#include "engine/components.h"
#include "engine/world.h"
#include "level/game_script.h"
#include "progress/player_prefs.h"
#include "progress/sound_effect.h"

namespace level {

namespace {
constexpr int kHintPrice = 50;
}

void game_script::tipoption() {
    eng::Prefs& prefs = world().prefs();
    if (progress::totalCoins(prefs) < kHintPrice) {
        displayshopmenu();
        return;
    }
    if (hintcount >= hintspossible) return;
    progress::playSoundEffect(world(), "hint_sound");
    activatehint();
    progress::addCoins(prefs, -kHintPrice);
    ++hintcount;
}

void game_script::activatehint() {
    const std::vector<eng::GameObject*> holders = world().findAllWithTag("hint");
    // A scene with fewer holders than operators shows what it has and no more.
    const size_t n = std::min(holders.size(), static_cast<size_t>(std::max(hintspossible, 0)));
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* holder = holders[i];
        eng::GameObject* label = holder->child("hint");
        auto* h = label ? label->get<board::hint>() : nullptr;
        if (!h || h->hintnumber != hintcount + 1) continue;
        if (auto* badge = holder->get<eng::SpriteRenderer>()) badge->setEnabled(true);
        label->setActive(true);
    }
}

}  // namespace level
