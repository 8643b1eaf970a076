// A button that plays a rewarded video through the level controller.
#pragma once

#include "engine/behaviour.h"

namespace level {

class video_click : public eng::Behaviour {
public:
    void onStart() override;  // listens to the button on its own object
    void TaskOnClick();
};

}  // namespace level
