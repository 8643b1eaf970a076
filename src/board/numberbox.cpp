#include "board/numberbox.h"

#include "engine/components.h"
#include "engine/number_text.h"

namespace board {

void numberbox::onFrame() {
    if (!txt) return;
    if (auto* t = txt->get<eng::WorldText>()) t->text = eng::numberText(val);
}

}  // namespace board
