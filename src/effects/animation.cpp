#include "effects/animation.h"

#include "effects/UI_Anim.h"
#include "engine/world.h"

namespace effects {

void animation::onStart() {
    eng::GameObject* canvas = world().find("Canvas");
    auto control = [&](const char* name) -> eng::ObjRef { return canvas ? canvas->child(name) : nullptr; };
    timer = control("Time_Holder");
    coin = control("Coin_holder");
    punch = control("challenge");
    pause = control("Pausebutton");
    hint = control("Tips");
    timerinitialPosition = anchoredOf(timer.get());
    coininitialPosition = anchoredOf(coin.get());
    punchinitialPosition = anchoredOf(punch.get());
    pauseinitialPosition = anchoredOf(pause.get());
    hintinitialPosition = anchoredOf(hint.get());
    startRoutine(MoveObject());
}

eng::Routine animation::MoveObject() {
    // A missing control is passed over; the gaps stay, so the others keep their timing.
    co_await eng::Seconds{0};
    co_await slideAnchored(timer, timerinitialPosition, timerfinalPosition, time, slideCurve);
    co_await eng::Seconds{0.2f};
    co_await slideAnchored(coin, coininitialPosition, coinfinalPosition, time, slideCurve);
    co_await eng::Seconds{0.2f};
    co_await slideAnchored(punch, punchinitialPosition, punchfinalPosition, time, slideCurve);
    co_await eng::Seconds{0.2f};
    co_await slideAnchored(pause, pauseinitialPosition, pausefinalPosition, time, slideCurve);
    co_await eng::Seconds{0.2f};
    co_await slideAnchored(hint, hintinitialPosition, hintfinalPosition, time, slideCurve);
}

}  // namespace effects
