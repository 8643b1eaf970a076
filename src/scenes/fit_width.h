// Scene layout help: keeps a designed width of the world in view on screens
// narrower than 9:16 (tall phones) by scaling the given roots about a pivot; the
// view stays 10 units tall, so the top bar keeps its place. The roots are built at
// the world's origin; a pivot between the chests and the board keeps the chests standing on the
// background's islet, which is not scaled, while the board shrinks towards it.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace scenes {

class fit_width : public eng::Behaviour {
public:
    std::vector<eng::ObjRef> targets;
    float designWidth = 5.625f;  // world units that must stay in view
    eng::Vec2 pivot{0, 0};       // the world point that stays put while the roots scale

    void onStart() override { fit(); }
    void onFrame() override { fit(); }

private:
    void fit();
};

}  // namespace scenes
