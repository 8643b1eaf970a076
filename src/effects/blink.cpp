#include "effects/blink.h"

#include "engine/components.h"

namespace effects {

void blink::onStart() {
    invokeRepeating([this] { eyeblink(); }, 1, 5);
}

void blink::eyeblink() {
    if (active) startRoutine(eymotion());
}

eng::Routine blink::eymotion() {
    if (auto* img = gameObject().get<eng::Image>()) img->setEnabled(true);
    co_await eng::Seconds{0.1f};
    if (auto* img = gameObject().get<eng::Image>()) img->setEnabled(false);
}

}  // namespace effects
