#include "board/centre_box_val.h"

#include <algorithm>
#include <string>

#include "board/equation.h"
#include "board/line_type.h"
#include "board/numberbox.h"
#include "board/operatormath.h"
#include "engine/components.h"
#include "engine/number_text.h"
#include "engine/world.h"
#include "level/game_script.h"
#include "menus/audio_sound.h"
#include "progress/player_prefs.h"

namespace board {
namespace {

int codeOf(const eng::ObjRef& tile) {
    if (!tile) return 0;
    auto* op = tile->get<operatormath>();
    return op ? op->clickindex : 0;
}

float valOf(const eng::ObjRef& box) {
    if (!box) return 0;
    auto* nb = box->get<numberbox>();
    return nb ? nb->val : 0;
}

void setWorldText(eng::GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->get<eng::WorldText>()) t->text = s;
}

}  // namespace

void centre_box_val::onFixedStep() {
    auto* cam = world().find("Main Camera");
    auto* gs = cam ? cam->get<level::game_script>() : nullptr;
    if (!gs || !gs->startcalculations) return;

    const line_type* line = gameObject().parent() ? gameObject().parent()->get<line_type>() : nullptr;
    const int kind = line ? line->linetype : 0;
    if (kind == 1)
        finalcalculationstype1();
    else if (kind == 2)
        finalcalculationstype2();

    victoryparade();
    if (lerp) flightstep();
    if (starreached) shrinkstep();
}

void centre_box_val::finalcalculationstype1() {
    updateoperatorsused(codeOf(leftoperator) != 0);
    bottomcalculationtype1();
}

void centre_box_val::finalcalculationstype2() {
    updateoperatorsused(codeOf(leftoperator) != 0 && codeOf(rightoperator) != 0);
    bottomcalculationtype2();
}

void centre_box_val::updateoperatorsused(bool tileschosen) {
    if (!tileschosen) {
        showText("--");
        alloperatorsused = false;
    } else if (isfirstline || previousLineComplete()) {
        alloperatorsused = true;
    }
}

void centre_box_val::bottomcalculationtype1() {
    const float start = startValue();
    if (!alloperatorsused) return;
    answer = calculation(leftoperator, start, valOf(leftbox));
    setWorldText(txt.get(), eng::oneDecimalText(answer));
}

void centre_box_val::bottomcalculationtype2() {
    const float start = startValue();
    const float a = valOf(leftbox);
    const float b = valOf(rightbox);
    cloudanswer = calculation(leftoperator, start, a);
    if (codeOf(leftoperator) != 0 && cloudnumber && (isfirstline || previousLineComplete())) {
        cloudnumber->setActive(true);
        setWorldText(cloudnumber->child("text"), eng::oneDecimalText(cloudanswer));
    }
    if (!alloperatorsused) return;
    // The exact intermediate value, never its shortened text.
    answer = calculation(rightoperator, cloudanswer, b);
    setWorldText(txt.get(), eng::oneDecimalText(answer));
}

float centre_box_val::calculation(eng::ObjRef opertype, float lastnum, float curnum) {
    return applyOperator(codeOf(opertype), lastnum, curnum);
}

void centre_box_val::victoryparade() {
    if (!islastline) return;
    auto* cam = world().find("Main Camera");
    auto* gs = cam ? cam->get<level::game_script>() : nullptr;
    if (!gs) return;
    // Exact equality: a result one bit off the target is no win, and a target
    // that is not a number is never met.
    const bool won = answer == gs->targetnumber;
    if (won) gameObject().localRotation += 200 * world().time().fixedDeltaTime;
    if (!won || victoryparadeshown) return;
    victoryparadeshown = true;
    if (auto* audio = cam->get<menus::audio_sound>())
        if (auto* music = audio->musicsource.get()) music->stop();
    if (world().prefs().getInt(progress::kSound) == 0)
        if (auto* sound = gameObject().get<eng::AudioSource>()) sound->play();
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
        if (auto* cam = world().find("Main Camera")) cam->setPosition({x, y, -10});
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
    auto* cam = world().find("Main Camera");
    auto* gs = cam ? cam->get<level::game_script>() : nullptr;
    if (gs) setWorldText(finalscoretextobj.get(), eng::numberText(gs->targetnumber));
    // Started again on every later step; the controller opens its window once.
    startRoutine(delayedvictoryscreen());
}

eng::Routine centre_box_val::delayedvictoryscreen() {
    co_await eng::Seconds{0.5f};
    if (auto* cam = world().find("Main Camera"))
        if (auto* gs = cam->get<level::game_script>()) gs->displayvictorymenu();
}

float centre_box_val::startValue() const {
    if (!lastnumber) return 0;
    if (isfirstline) return valOf(lastnumber);
    auto* prev = lastnumber->get<centre_box_val>();
    return prev ? prev->answer : 0;
}

bool centre_box_val::previousLineComplete() const {
    if (!lastnumber) return false;
    auto* prev = lastnumber->get<centre_box_val>();
    return prev && prev->alloperatorsused;
}

void centre_box_val::showText(const char* s) { setWorldText(txt.get(), s); }

}  // namespace board
