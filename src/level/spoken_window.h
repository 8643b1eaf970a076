// Says a window's words (its title) each time it opens, for a player who hears
// the game: carried by every pop-up window of the levels and the menu.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace level {

class spoken_window : public eng::Behaviour {
public:
    std::string words;
    void onEnable() override;
};

}  // namespace level
