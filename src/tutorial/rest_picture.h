// What the tutorial window shows while no lesson is playing: restpicture is shown
// while lessonobject (the narrating pirate) is hidden, checked every frame step, so
// it follows the lesson a frame behind (the builder draws it under the lesson). It
// sits on the window, so it is right from the first frame the window is shown.
#pragma once

#include "engine/behaviour.h"

namespace tutorial {

class rest_picture : public eng::Behaviour {
public:
    eng::ObjRef lessonobject;
    eng::ObjRef restpicture;

    void onFrame() override;
};

}  // namespace tutorial
