// Jolts its image sideways 15 s after it starts and every 22 s after: +15, -15,
// +15, -15 along local x, 0.1 s apart, back where it began. A jolt due while the
// level is won, paused, or shows its coins or challenge window is skipped.
#pragma once

#include "engine/behaviour.h"
#include "engine/components.h"

namespace effects {

class boxing : public eng::Behaviour {
public:
    void onStart() override;
    void move();

private:
    eng::Routine movingaction();
    eng::CompRef<eng::Image> box;  // the image on this object
};

}  // namespace effects
