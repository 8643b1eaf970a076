// The narrating captain's mouth: while a sentence is being typed out, its object's
// image (a shut mouth over the captain's open one) flips on and off, so that he
// seems to speak; when the typing stands still, the image stays off.
#pragma once

#include "engine/behaviour.h"

namespace tutorial {

class talking_mouth : public eng::Behaviour {
public:
    eng::ObjRef narrator;  // the object with the Typewriter
    float beat = 0.12f;    // seconds of game time the mouth stays open or shut

    void onFrame() override;
};

}  // namespace tutorial
