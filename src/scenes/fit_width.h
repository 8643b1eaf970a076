// Scene layout help: keeps a designed width of the world in view on screens
// narrower than 9:16 (tall phones) by scaling the given roots about the view's
// centre; the view stays 10 units tall, so the top bar keeps its place.
#pragma once

#include <vector>

#include "engine/behaviour.h"

namespace scenes {

class fit_width : public eng::Behaviour {
public:
    std::vector<eng::ObjRef> targets;
    float designWidth = 5.625f;  // world units that must stay in view

    void onStart() override { fit(); }
    void onFrame() override { fit(); }

private:
    void fit();
};

}  // namespace scenes
