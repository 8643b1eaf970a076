#include "board/operatormath.h"

#include "board/level_link.h"
#include "engine/components.h"
#include "engine/world.h"
#include "progress/sound_effect.h"

namespace board {

void operatormath::onTap() {
    // Taps count only while the level is being played: not after the win, nor
    // while a window is open or the board is frozen.
    if (!levelAcceptsInput(world())) return;
    progress::playSoundEffect(world(), "click");
    if (clickindex < 0 || clickindex > 4) return;

    static constexpr int kNext[5] = {1, 2, 3, 4, 1};
    const int next = kNext[clickindex];
    const std::string* sprites[5] = {nullptr, &plus, &minus, &multiply, &divide};
    // The face changes first, then the code the evaluation reads.
    if (auto* sr = gameObject().get<eng::SpriteRenderer>()) sr->sprite = *sprites[next];
    clickindex = next;
}

}  // namespace board
