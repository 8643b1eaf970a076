#include "menus/version.h"

#include "engine/components.h"
#include "engine/world.h"

namespace menus {

void version::onStart() {
    if (auto* t = gameObject().get<eng::Text>()) t->text = "ver " + world().services().app->version();
}

}  // namespace menus
