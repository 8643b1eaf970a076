#include "menus/storage_note.h"

#include "engine/components.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace menus {

void storage_note::onStart() { show(); }

void storage_note::onFrame() { show(); }

void storage_note::show() {
    auto* t = gameObject().get<eng::Text>();
    if (!t) return;
    const bool refused = !world().prefs().keepsProgress();
    const std::string want = refused ? kText : "";
    if (t->text != want) t->text = want;
}

}  // namespace menus
