#include "tutorial/rest_picture.h"

namespace tutorial {

void rest_picture::onFrame() {
    eng::GameObject* shown = lessonobject.get();
    eng::GameObject* rest = restpicture.get();
    if (!shown || !rest) return;
    const tutorial* run = lesson.get();
    const bool atRest = !shown->activeSelf() && !(run && run->playing());
    if (rest->activeSelf() != atRest) rest->setActive(atRest);
}

}  // namespace tutorial
