// A number standing for everything a frame shows: two frames with the same
// signature put down the same pixels, so a window whose frame has not changed need
// not draw or present it again (an idle menu then costs next to nothing).
#pragma once

#include <cstdint>

#include "engine/draw_list.h"
#include "render/view_mapping.h"

namespace render {

uint64_t frameSignature(const eng::DrawList& list, const platform::ViewMapping& m);
// Its parts: what lies under every item (the view and the background), and what one
// item looks like wherever it is in the list (not which object it is).
uint64_t viewSignature(const eng::DrawList& list, const platform::ViewMapping& m);
uint64_t itemSignature(const eng::DrawItem& it);

// Tells when a frame may be left undrawn: its signature is the one last drawn, and
// that frame was itself a repeat (so sizes that had just stopped changing were
// drawn exact once already).
class RepeatFrames {
public:
    // Notes a frame about to be shown; true when it repeats what is shown already.
    bool repeats(uint64_t signature);
    // Something outside the frame spoilt what is shown (the window was uncovered).
    void forget() {
        known_ = false;
        repeats_ = 0;
    }

private:
    uint64_t last_ = 0;
    bool known_ = false;
    int repeats_ = 0;
};

}  // namespace render
