// The browser's accessible side of the game: keeps the page's hidden mirror of
// the focusable objects (buttons with their names, in focus order) in step with
// the world's keyboard focus, passes the page's focus keys and the mirror's
// activations back as the same focus moves and taps, and hands what the game says
// to the page's polite live region. The page side is web_access.js.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace platform {

class WebAccess {
public:
    WebAccess();
    // Keeps the focus's items up to date every frame, and asks the browser for
    // reduced motion.
    void attach(eng::World& world);
    // Before the world's step: keys and the mirror's clicks and focus moves.
    void pump(eng::World& world);
    // After the step: the mirror, only when a name, the order or the focus changed.
    void publish(eng::World& world);

private:
    uint64_t revision_ = 0;
    uint64_t frames_ = 0;
    bool ring_ = false;
    std::string names_;
    std::vector<eng::ObjRef> shown_;  // the mirror's buttons, in its order
};

}  // namespace platform
