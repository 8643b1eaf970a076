// On the menu music object "Audioobject": keeps it alive across scene loads, so
// the menu music plays on between the menu and the map. Only one lives: a copy
// that finds a live one already kept destroys its own object when created.
#pragma once

#include "engine/behaviour.h"
#include "engine/object.h"

namespace menus {

class audiocontinue : public eng::Behaviour {
public:
    // The music object kept alive now; none once it has been destroyed.
    static eng::CompRef<audiocontinue> audiocontinueinstance;

    void onCreate() override;
};

}  // namespace menus
