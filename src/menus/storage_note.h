// The menu's line that says progress is not being kept, shown while the device
// refuses the game's storage (blocked or full) and hidden otherwise. The
// refusal may come after the menu opens (the first write that fails), so it is
// looked at every frame.
#pragma once

#include "engine/behaviour.h"

namespace menus {

class storage_note : public eng::Behaviour {
public:
    static constexpr const char* kText = "Your progress will not be kept on this device.";
    void onStart() override;
    void onFrame() override;

private:
    void show();
};

}  // namespace menus
