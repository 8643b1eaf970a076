// What of an item shows around a box that a later opaque picture covers, for
// targets that leave covered pixels out by drawing an item clipped, piece by piece.
#pragma once

#include "render/draw_walk.h"

namespace render {

// The pixels of bounds outside hidden as at most four disjoint boxes (the band
// above, the band below, then left and right of the hidden box); returns how many.
int visibleParts(const Box& bounds, const Box& hidden, Box (&parts)[4]);

}  // namespace render
