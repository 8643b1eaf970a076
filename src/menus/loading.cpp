#include "menus/loading.h"

#include "engine/components.h"

namespace menus {

void loading::onStart() {
    invokeRepeating([this] { blink(); }, 0, 0.3f);
}

void loading::blink() {
    static const char* const kTexts[3] = {"Please Wait.", "Please Wait..", "Please Wait..."};
    if (localcount < 0 || localcount > 2) return;
    if (auto* t = gameObject().get<eng::Text>()) t->text = kTexts[localcount];
    localcount = (localcount + 1) % 3;
}

}  // namespace menus
