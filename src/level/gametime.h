// The timer label of a level: shows the level's time allowance as minutes and
// seconds, and opens the failure window while that allowance is 0 or less and the
// level is not won. The time shown does not count down.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace level {

class gametime : public eng::Behaviour {
public:
    eng::ObjRef gametimetext;  // the interface text that shows the time
    int gametimeval = 0;

    void onStart() override;
    void onFrame() override;
};

// "M:SS" with minutes = floor(seconds / 60), no leading zeros, and the rest in at
// least two digits: 90 -> "1:30", -5 -> "-1:55".
std::string timerText(int seconds);

}  // namespace level
