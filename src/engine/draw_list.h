// What a frame shows, in drawing order, as plain data: back ends turn it into
// pixels, hit tests use the same geometry, so a player taps what they see.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"

namespace eng {

class World;

struct DrawItem {
    enum Kind { Sprite, Fill, Label } kind = Sprite;
    const GameObject* object = nullptr;
    // Geometry in world units: centre, size, rotation (degrees, counter-clockwise).
    // A Sprite's size is negative on an axis where the object is mirrored (scale < 0).
    Vec2 centre;
    Vec2 size;
    float rotation = 0;
    Color color;
    std::string sprite;  // Sprite
    // Label: text laid out in a size.x by size.y box (size.x 0: no wrapping, one
    // line per "\n"); fontSize is the line height in world units.
    std::string text;
    float fontSize = 0;
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    std::string font;
    // Label: the widest it may be drawn, in world units (0: no limit); a wider one
    // is drawn uniformly smaller, keeping its anchor (centre, or the aligned side).
    float fitWidth = 0;
    bool hasClip = false;  // inside a scroll view: draw only within clip (world)
    Rect clip;
    bool interfaceItem = false;
    bool preserveAspect = false;  // an interface image fitting its picture's shape inside its rect
};

struct DrawList {
    Color background;
    Vec2 cameraCentre;      // world point at the middle of the screen
    float viewHeight = 10;  // world units shown from bottom to top
    std::vector<DrawItem> items;
    // Items in use: the first count of items (a reused list keeps spare items of
    // earlier frames, and their memory, after them).
    size_t count = 0;
};

// World sprites and texts by (sortingOrder, creation order), then every canvas in
// tree order. Objects not active, components disabled and zero-scale items are left
// out.
DrawList buildDrawList(World& world);

// Builds the same list frame after frame into memory it keeps, so that a frame
// whose items fit the earlier frames' allocates nothing.
class DrawListBuilder {
public:
    DrawListBuilder();
    ~DrawListBuilder();
    DrawListBuilder(const DrawListBuilder&) = delete;
    DrawListBuilder& operator=(const DrawListBuilder&) = delete;
    // The world must be laid out (World::updateLayout) unless laidOut is false.
    const DrawList& build(World& world, bool laidOut = false);
    const DrawList& list() const { return list_; }

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
    DrawList list_;
};

}  // namespace eng
