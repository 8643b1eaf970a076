// The treasure chest: after timeinterval1 seconds it blinks now and then (at the
// ticks of two timers of different periods, so the rhythm is uneven), and once
// the level is won it shows its open image and blinks no more.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace level {

class treasure_box : public eng::Behaviour {
public:
    eng::ObjRef treasure;       // the chest, with a sprite renderer
    std::string treasureopen;   // the chest's normal image, also shown once won
    std::string treasureclose;  // shown for the 0.2 s of a blink
    int timeinterval1 = 3;
    int timeinterval2 = 5;
    int counter = 0;  // seconds since the chest started
    bool startblinking = false;

    void onStart() override;
    void onFrame() override;
    void countertime();
    void startblink();
    eng::Routine blink();

private:
    void show(const std::string& sprite);
    bool won() const;
};

}  // namespace level
