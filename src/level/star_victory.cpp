#include "level/star_victory.h"

#include <string>

#include "engine/world.h"
#include "level/controller.h"
#include "rewards/menu_animation.h"

namespace level {

void star_victory::onFrame() {
    const eng::GameObject* window = parentanimationdone.get();
    const menu_animation* pop = window ? window->get<menu_animation>() : nullptr;
    if (pop && pop->animdone) startanimation();
}

void star_victory::startanimation() {
    if (!popStep(gameObject().localScale, actualscale, minscale, firstfactor, secondfactor, firstgrow,
                 firstskrink, secondgrow))
        return;
    if (!nextstar) return;
    const game_script* gs = controller(world());
    const int stars = gs ? gs->starsacquired : 0;
    if (starid < stars) nextstar->setActive(true);
    if (starid == 3) {
        nextstar->setActive(true);
        const int last = gs ? gs->maxlevels : 0;
        if (gs && world().activeSceneName() == std::to_string(last))
            if (eng::GameObject* particles = gs->gameObject().child("star_particles"))
                particles->setActive(true);
    }
}

void star_victory::resetstate() {
    firstgrow = true;
    firstskrink = false;
    secondgrow = false;
}

}  // namespace level
