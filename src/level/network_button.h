// Keeps its object's button usable only while the device reports a network, as the
// coins window's video button is: without one no video can be shown. Sits on the
// video offer beside the challenge window.
#pragma once

#include "engine/behaviour.h"

namespace level {

class network_button : public eng::Behaviour {
public:
    void onFrame() override;
};

}  // namespace level
