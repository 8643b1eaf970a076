// The level map, scene "Map": a parchment treasure map that scrolls vertically,
// with a dotted path winding through the level buttons (one for each level of
// the levels file, eighty as shipped) from level 1 at the
// bottom (a beach where the voyage starts) to the last level at the top (the treasure),
// islands, ships and sea creatures in the bays of the path, and over it the home
// button, the coin balance and the rate and social buttons.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace scenes {

// Where the map's pieces stand, in reference units of its content: x from the
// content's centre line, y up from its bottom edge.
struct MapLayout {
    float height = 0;                // the content's height (1080 wide)
    std::vector<eng::Vec2> buttons;  // level 1 first
    std::vector<eng::Vec2> dots;     // the dotted path, start to treasure
    struct Piece {
        const char* art;
        eng::Vec2 at, size;  // at: its centre
        bool mirrored;
    };
    std::vector<Piece> decorations;
};

inline constexpr int kMapLevels = 80;
inline constexpr float kLevelButtonSize = 176;  // the tap target, on both sides (its face 162 across)

// The map of the first `levels` levels (the shipped map has kMapLevels): the path
// ends at the last of them, with the treasure just past it.
const MapLayout& mapLayout(int levels = kMapLevels);

void buildMapScene(eng::World& world);

}  // namespace scenes
