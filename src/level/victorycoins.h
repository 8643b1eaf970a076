// Starts the victory reward when the engine first starts its object, which the
// victory window shows after its stars.
#pragma once

#include "engine/behaviour.h"

namespace level {

class victorycoins : public eng::Behaviour {
public:
    void onStart() override;
};

}  // namespace level
