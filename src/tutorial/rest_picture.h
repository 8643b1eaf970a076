// What the tutorial window shows while no lesson is playing: restpicture is shown
// while no run of lesson has begun since the window was put at rest and
// lessonobject (the narrating pirate) is hidden. A run hides it from its first
// frame, before the lesson shows anything, so no frame holds the resting picture
// and the lesson's together. It sits on the window, so it is right from the first
// frame the window is shown.
#pragma once

#include "engine/behaviour.h"
#include "tutorial/tutorial.h"

namespace tutorial {

class rest_picture : public eng::Behaviour {
public:
    eng::CompRef<tutorial> lesson;
    eng::ObjRef lessonobject;
    eng::ObjRef restpicture;

    void onFrame() override;
};

}  // namespace tutorial
