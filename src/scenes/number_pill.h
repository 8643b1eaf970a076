// Scene layout help: a result badge or star that widens into a gold pill when its
// number is too long to read on the round shape. The number's text (child "text")
// is never changed: the pill draws it on one line, or on two split before the
// exponent, in a second text (child "pill_text") at no less than 40 units.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace scenes {

// About how wide a text of the body font is, in world units, at font size 1.
float numberTextWidth(const std::string& s);

// Where a number stands on a pill: its lines ("\n" between), font and the pill's size.
struct PillLayout {
    bool pill = false;  // false: the round shape reads well enough
    std::string lines;
    float font = 0;
    eng::Vec2 size;
};

struct PillShape {
    float roundTextWidth = 0;  // what the round shape holds, at scale 1
    float roundFont = 0;       // the round shape's text size
    float smallestRound = 0;   // below this the round shape gives way to the pill
    float width = 0;           // the widest pill
    float height = 0;          // the pill's height
    float largest = 0;         // the pill's largest text size
};

PillLayout pillLayout(const std::string& text, const PillShape& shape);

class number_pill : public eng::Behaviour {
public:
    PillShape shape;
    std::string pillArt = "result_pill";

    void onStart() override { update(); }
    void onFrame() override { update(); }

private:
    void update();
    std::string shown_;
    bool started_ = false;
    std::string roundArt_;
    eng::Vec2 roundSize_;
};

}  // namespace scenes
