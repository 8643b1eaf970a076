#include "tutorial/rest_picture.h"

namespace tutorial {

void rest_picture::onFrame() {
    eng::GameObject* lesson = lessonobject.get();
    eng::GameObject* rest = restpicture.get();
    if (!lesson || !rest) return;
    const bool atRest = !lesson->activeSelf();
    if (rest->activeSelf() != atRest) rest->setActive(atRest);
}

}  // namespace tutorial
