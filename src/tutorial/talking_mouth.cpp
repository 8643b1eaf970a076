#include "tutorial/talking_mouth.h"

#include <cmath>

#include "engine/components.h"
#include "engine/world.h"
#include "tutorial/typewriter.h"

namespace tutorial {

void talking_mouth::onFrame() {
    auto* image = gameObject().get<eng::Image>();
    if (!image) return;
    bool talking = false;
    if (const Typewriter* tw = narrator ? narrator->get<Typewriter>() : nullptr)
        if (const eng::Text* label = tw->text ? tw->text->get<eng::Text>() : nullptr)
            talking = label->enabled() && label->text.size() < tw->DisplayText.size();
    // Game time: the pause window stops the mouth with the typing.
    const bool shut = beat > 0 && std::fmod(world().time().time, 2.0 * beat) >= beat;
    image->setEnabled(talking && shut);
}

}  // namespace tutorial
