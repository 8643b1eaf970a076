#include "level/video_click.h"

#include "engine/components.h"
#include "engine/log.h"
#include "engine/world.h"
#include "level/controller.h"

namespace level {

void video_click::onStart() {
    if (auto* b = gameObject().get<eng::Button>()) {
        const eng::ObjRef self = &gameObject();
        b->addListener([self, this] {
            if (self) TaskOnClick();
        });
    }
}

void video_click::TaskOnClick() {
    eng::log("You have clicked the button!");
    game_script* gs = controller(world());
    if (!gs) return;
    gs->clicksound();
    gs->showrewardedad();
}

}  // namespace level
