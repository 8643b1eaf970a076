#include "level/treasure_box.h"

#include "engine/components.h"
#include "engine/world.h"
#include "level/controller.h"

namespace level {

void treasure_box::onStart() {
    invokeRepeating([this] { countertime(); }, 0, 1);
    invokeRepeating([this] { startblink(); }, 0, static_cast<float>(timeinterval1));
    invokeRepeating([this] { startblink(); }, 0, static_cast<float>(timeinterval2));
}

bool treasure_box::won() const {
    const game_script* gs = controller(world());
    return gs && gs->victoryachieved;
}

void treasure_box::onFrame() {
    if (won()) show(treasureopen);
    if (counter >= timeinterval1) startblinking = true;
}

void treasure_box::countertime() { ++counter; }

void treasure_box::startblink() {
    if (!won() && startblinking) startRoutine(blink());
}

eng::Routine treasure_box::blink() {
    show(treasureclose);
    co_await eng::Seconds{0.2f};
    show(treasureopen);
}

void treasure_box::show(const std::string& sprite) {
    if (eng::GameObject* o = treasure.get())
        if (auto* sr = o->get<eng::SpriteRenderer>()) sr->sprite = sprite;
}

}  // namespace level
