// The hidden label on an operator tile that shows the equation's operator there
// once the player has bought its hint.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace board {

class hint : public eng::Behaviour {
public:
    std::string hinttxt;  // "+", "-", "x" or "/"; written by the board setup
    int hintnumber = 0;   // 1-based position of this operator in the equation

    void onStart() override;
    // Writes hinttxt into the label; "/" is drawn smaller so it fits the badge.
    void sethinttextsize();
};

}  // namespace board
