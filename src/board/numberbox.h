// A number box of the board: shows its number, exactly as read from the equation.
#pragma once

#include "engine/behaviour.h"

namespace board {

class numberbox : public eng::Behaviour {
public:
    float val = 0;    // written by the board setup
    eng::ObjRef txt;  // the object whose world text shows val

    void onFrame() override;
};

}  // namespace board
