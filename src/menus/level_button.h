// One round level button of the map, a direct child of the map's levels object
// named by its level number ("1".."80"). When it starts it shows its number and
// its state against the stored current level: completed (green, with its
// "star"), current (grey, pulsing, with "star_main") or locked (yellow). A tap
// opens an unlocked level, ending the menu music first; a locked level's tap does
// nothing at all.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace menus {

class level_button : public eng::Behaviour {
public:
    std::string green;   // the picture of a completed level
    std::string yellow;  // of a locked level
    std::string grey;    // of the current level

    void onStart() override;
    void TaskOnClick();
    void clicksound();

private:
    int boxnumber = 0;
};

}  // namespace menus
