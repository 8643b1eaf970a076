// An operator tile: each accepted tap cycles plus, minus, multiply, divide and
// shows the chosen operator's sprite. A fresh tile has no operator (code 0) and
// never returns to it.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace board {

class operatormath : public eng::Behaviour {
public:
    std::string plus;      // sprite for code 1
    std::string minus;     // sprite for code 2
    std::string multiply;  // sprite for code 3
    std::string divide;    // sprite for code 4
    // 0 none chosen, 1 plus, 2 minus, 3 multiply, 4 divide; read by the line
    // evaluation every fixed step.
    int clickindex = 0;

    void onTap() override;
};

}  // namespace board
