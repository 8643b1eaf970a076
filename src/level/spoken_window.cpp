#include "level/spoken_window.h"

#include "engine/focus.h"
#include "engine/world.h"

namespace level {

void spoken_window::onEnable() { world().focus().say(words); }

}  // namespace level
