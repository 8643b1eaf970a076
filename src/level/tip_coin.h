// The price badge of the hint button: its picture and its price "coinscount"
// show only while the button can be pressed.
#pragma once

#include "engine/behaviour.h"

namespace level {

class tip_coin : public eng::Behaviour {
public:
    void onFrame() override;
};

}  // namespace level
