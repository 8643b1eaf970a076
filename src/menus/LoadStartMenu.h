// The splash's controller: a quarter of a second after it is created every logo
// starts to grow, and 1.7 s later the main menu loads, whatever the logos are
// doing. The back key held down in any frame of the splash quits the game.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "menus/LogoScalingEffect.h"

namespace menus {

class LoadStartMenu : public eng::Behaviour {
public:
    std::vector<eng::CompRef<LogoScalingEffect>> logoScaleEffect;  // may be empty

    void onCreate() override;
    void onFrame() override;

private:
    int totalElements = 0;
    eng::Seconds startDelay{0};

    eng::Routine PlayStartingEffects();
    eng::Routine LoadMenu();
};

}  // namespace menus
