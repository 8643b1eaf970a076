// The coin counter: a label that counts, frame by frame, towards the saved
// balance (by 50 while 100 or more away, else by 5, and the last few at once), and
// holds in a level while the victory window waits for its coin flight.
#pragma once

#include "engine/behaviour.h"

namespace level {

class coinhandling : public eng::Behaviour {
public:
    eng::ObjRef cointextval;  // the interface text that shows the count
    int score = 0;

    void onStart() override;
    void onFrame() override;
};

// The counter's next value on its way from score to balance.
int coinStep(int score, int balance);

}  // namespace level
