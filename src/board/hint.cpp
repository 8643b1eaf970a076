#include "board/hint.h"

#include "engine/components.h"

namespace board {

void hint::onStart() { sethinttextsize(); }

void hint::sethinttextsize() {
    auto* t = gameObject().get<eng::WorldText>();
    if (!t) return;
    t->fontSize = hinttxt == "/" ? 0.4f : 0.6f;
    t->text = hinttxt;
}

}  // namespace board
