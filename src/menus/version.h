// The menu's version label: "ver " and the build's version, set once at start.
#pragma once

#include "engine/behaviour.h"

namespace menus {

class version : public eng::Behaviour {
public:
    void onStart() override;
};

}  // namespace menus
