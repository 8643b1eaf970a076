#include "menus/audiocontinue.h"

#include "engine/world.h"

namespace menus {

eng::CompRef<audiocontinue> audiocontinue::audiocontinueinstance;

void audiocontinue::onCreate() {
    world().keepAcrossLoads(&gameObject());
    // An instance marked for destruction this frame is as good as gone.
    if (audiocontinue* live = audiocontinueinstance.get(); live && !live->gameObject().markedForDestroy()) {
        world().destroy(&gameObject());
        return;
    }
    audiocontinueinstance = this;
}

}  // namespace menus
