// A board line: how many numbers it carries. Data only; the setup and the line
// evaluation read it.
#pragma once

#include "engine/behaviour.h"

namespace board {

class line_type : public eng::Behaviour {
public:
    // 1: one number and one operator tile; 2: two numbers and two tiles.
    int linetype = 1;
};

}  // namespace board
