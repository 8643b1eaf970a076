// The menu's settings window: a tick for music and one for sound effects, shown
// while each is on. At start it applies the stored music choice to the menu music
// on "Audioobject" (the one that survives, never a copy destroying itself);
// the toggles switch the choices. Stored values other than 0 and 1 are left
// alone, and so are the ticks.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/object.h"

namespace menus {

class settings : public eng::Behaviour {
public:
    eng::ObjRef musictick;
    eng::ObjRef soundtick;
    eng::CompRef<eng::AudioSource> musicsource;  // taken from "Audioobject" at start

    void onStart() override;
    void togglemusic();
    void togglesound();
};

}  // namespace menus
