#include "level/tip_coin.h"

#include "engine/components.h"

namespace level {

void tip_coin::onFrame() {
    eng::GameObject* parent = gameObject().parent();
    const eng::Button* b = parent ? parent->get<eng::Button>() : nullptr;
    const bool usable = b && b->interactable;
    if (auto* img = gameObject().get<eng::Image>()) img->setEnabled(usable);
    if (eng::GameObject* price = gameObject().child("coinscount"))
        if (auto* t = price->get<eng::Text>()) t->setEnabled(usable);
}

}  // namespace level
