// The level's side of the board's last line: from the win to the victory window.
// The result box (board/centre_box_val.h) detects the win in its own step; what
// follows is the level's, so these members of the box are defined here and the
// board includes nothing of the level.
#include <algorithm>
#include <string>

#include "board/centre_box_val.h"
#include "engine/components.h"
#include "engine/number_text.h"
#include "engine/world.h"
#include "level/controller.h"
#include "progress/sound_effect.h"
#include "rewards/audio_sound.h"

namespace board {
namespace {

void setWorldText(eng::GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->get<eng::WorldText>()) t->text = s;
}

}  // namespace

void centre_box_val::victoryparade() {
    if (!islastline) return;
    level::game_script* gs = level::controller(world());
    // Once the failure window shows, the level is lost, whatever the board reaches.
    if (!gs || gs->faileddisplayed) return;
    // Exact equality: a result one bit off the target is no win, and a target
    // that is not a number is never met.
    const bool won = answer == gs->targetnumber;
    if (won && !world().reducedMotion()) gameObject().localRotation += 200 * world().time().fixedDeltaTime;
    if (!won || victoryparadeshown) return;
    victoryparadeshown = true;
    if (auto* audio = gs->gameObject().get<menus::audio_sound>())
        if (auto* music = audio->musicsource.get()) music->stop();
    progress::playSoundEffect(world(), &gameObject());  // the victory sound
    gs->victoryachieved = true;
    startRoutine(Shake(0.88f, 0.005f));
}

eng::Routine centre_box_val::Shake(float duration_, float magnitude_) {
    duration = duration_;
    magnitude = magnitude_;
    shakestart = gameObject().position();
    elapsed = 0;
    while (elapsed < duration) {
        const float x = world().random().range(-1, 1) * magnitude;
        const float y = world().random().range(-1, 1) * magnitude;
        // Asked for less motion, the camera stands still; the shake lasts as long.
        const bool still = world().reducedMotion();
        if (auto* cam = world().find("Main Camera")) cam->setPosition({still ? 0 : x, still ? 0 : y, -10});
        elapsed += world().time().deltaTime;
        co_await eng::NextFrame{};
    }
    gameObject().setPosition(shakestart);
    lerpactivate();
}

void centre_box_val::lerpactivate() { lerp = true; }

void centre_box_val::flightstep() {
    lerpspeed = world().time().fixedDeltaTime * 20;
    const float t = std::clamp(lerpspeed, 0.0f, 1.0f);
    const eng::GameObject* goal = treasure.get();
    if (!goal) return;
    const eng::Vec3 p = gameObject().position();
    const eng::Vec3 q = goal->position();
    gameObject().setPosition(p + (q - p) * t);
    if (eng::approxEqual(gameObject().position(), q)) starreached = true;
}

void centre_box_val::shrinkstep() {
    eng::Vec3& s = gameObject().localScale;
    if (s.y > 0) {
        s.x -= 0.1f;
        s.y -= 0.1f;
        s.z -= 0.1f;
        return;
    }
    if (spritemaskforgems) spritemaskforgems->setActive(false);
    if (emptytreasurestar) emptytreasurestar->setActive(true);
    if (const level::game_script* gs = level::controller(world()))
        setWorldText(finalscoretextobj.get(), eng::numberText(gs->targetnumber));
    // Started again on every later step; the controller opens its window once.
    startRoutine(delayedvictoryscreen());
}

eng::Routine centre_box_val::delayedvictoryscreen() {
    co_await eng::Seconds{0.5f};
    if (level::game_script* gs = level::controller(world())) gs->displayvictorymenu();
}

}  // namespace board
