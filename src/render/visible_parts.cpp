#include "render/visible_parts.h"

namespace render {

int visibleParts(const Box& bounds, const Box& hidden, Box (&parts)[4]) {
    if (bounds.empty()) return 0;
    const Box h = intersect(bounds, hidden);
    if (h.empty()) {
        parts[0] = bounds;
        return 1;
    }
    const Box candidates[4] = {{bounds.x0, bounds.y0, bounds.x1, h.y0},
                               {bounds.x0, h.y1, bounds.x1, bounds.y1},
                               {bounds.x0, h.y0, h.x0, h.y1},
                               {h.x1, h.y0, bounds.x1, h.y1}};
    int n = 0;
    for (const Box& c : candidates)
        if (!c.empty()) parts[n++] = c;
    return n;
}

}  // namespace render
