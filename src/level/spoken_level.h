// A level in words for a player who cannot see the board: at the start, the
// target and every line's numbers in order; after each tap on a tile, the tile's
// new operator and what its line now makes (the last line beside the target);
// "Treasure found!" on the win. Said through the world's focus (engine/focus.h),
// which the browser hands to its screen reader.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace level {

class spoken_level : public eng::Behaviour {
public:
    eng::ObjRef board;   // "Board": lines "line1".. with their tiles and boxes
    eng::ObjRef target;  // the target's label
    eng::ObjRef first;   // the first number's label
    eng::ObjRef cloud;   // the narration's label, in a level that has one: each sentence once typed
    void onStart() override;
    void onFrame() override;

private:
    struct Tile {
        eng::ObjRef tile;
        int line = 0;
        int last = 0;  // the operator code last said
    };
    void describe();
    std::string lineResult(int line) const;
    std::vector<Tile> tiles_;
    int lines_ = 0;
    int pendingTile_ = -1;
    int pendingFrames_ = 0;
    bool won_ = false;
    bool described_ = false;
    std::string typing_, spokenSentence_;
    int steady_ = 0;
    int waited_ = 0;
};

}  // namespace level
