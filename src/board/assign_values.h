// The board setup of a level scene: when the scene's objects are created it cuts
// the controller's equation into numbers and operators, computes the target as the
// strict left-to-right total, fills the number boxes and the hidden hint labels in
// reading order, and links every line's result box to where its line starts.
#pragma once

#include <string>
#include <vector>

#include "board/rules.h"
#include "engine/behaviour.h"

namespace board {

class assign_values : public eng::Behaviour {
private:
    std::string equation;
    Equation parsed;  // the equation's numbers and operators

public:
    eng::ObjRef firstnumber;         // the number box of the first number
    std::vector<eng::ObjRef> lines;  // the board lines in chain order

private:
    int numbercount = 1;  // next number to place (the first goes to firstnumber)
    int hintcount = 0;    // next operator to place

public:
    int hintspossible = 0;  // number of operators: the hints the level offers
    float total = 0;        // the target

    void onCreate() override;

private:
    void extractinfo();
    void calculatetotal();
    void assignvalues();
    void assignlastnumber();
};

}  // namespace board
