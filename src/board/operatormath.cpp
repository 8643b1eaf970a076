#include "board/operatormath.h"

#include "board/level_link.h"
#include "board/rules.h"
#include "engine/components.h"
#include "engine/world.h"
#include "progress/sound_effect.h"

namespace board {

void operatormath::onTap() {
    // Taps count only while the level is being played: not after the win, nor
    // while a window is open or the board is frozen.
    if (!levelAcceptsInput(world())) return;
    progress::playSoundEffect(world(), "click");
    if (clickindex < kNoOperator || clickindex > kDivide) return;

    // none -> plus -> minus -> multiply -> divide -> plus
    static constexpr int kNext[5] = {kPlus, kMinus, kMultiply, kDivide, kPlus};
    const int next = kNext[clickindex];
    const std::string* sprites[5] = {nullptr, &plus, &minus, &multiply, &divide};
    // The face changes first, then the code the evaluation reads.
    if (auto* sr = gameObject().get<eng::SpriteRenderer>()) sr->sprite = *sprites[next];
    clickindex = next;
}

}  // namespace board
