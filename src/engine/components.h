// The engine's stock components: drawing, interface, input targets, sound, camera.
// Sizes of world components are in world units; sizes of interface components are
// in reference units (the canvas is 1920 of them tall).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scroll_view.h"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A sprite (an SVG under assets/art, named without folder or extension) drawn as a
// size.x by size.y quad centred on the object, scaled and rotated with it. Higher
// sortingOrder draws later (on top); ties draw in creation order.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color;
    Vec2 size{1, 1};
    int sortingOrder = 0;
};

// Text standing in the world, centred on the object. fontSize is the line height
// in world units at scale 1. A text wider than maxWidth (world units at scale 1;
// 0: no limit) is drawn uniformly smaller, so it fits, about the same anchor.
class WorldText : public Component {
public:
    std::string text;
    float fontSize = 0.5f;
    float maxWidth = 0;
    Color color = Color::hex(0x3B2412);
    HAlign align = HAlign::Center;
    std::string font = "body";  // "body" or "title"
    int sortingOrder = 10;
};

// A tap target: a size.x by size.y box centred on the object (local units, so it
// follows the object's scale and rotation). A tap calls onTap of the object's
// behaviours.
class Collider : public Component {
public:
    Vec2 size{1, 1};
};

// Places an interface object inside its parent's rect. Anchors are fractions of
// the parent rect (0,0 lower-left .. 1,1 upper-right); the anchored position is the
// pivot's offset from the anchor point; the object's localPosition is the anchor
// point plus the anchored position, so writing either moves the object.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // the size when anchorMin == anchorMax

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    Vec2 size() const;  // the rect's size in reference units
    void setSize(Vec2 s);
    // The rect in the object's local space (pivot at the origin).
    Rect localRect() const;
    // Brings localPosition and the anchored position into agreement after either
    // was written or the parent was resized. The world calls it before layout use.
    void sync() const;

private:
    mutable Vec2 anchored_{};
    mutable Vec2 lastLocal_{};
    mutable Vec2 lastAnchor_{};  // the anchor point lastLocal_ was computed from
    mutable bool synced_ = false;
    Vec2 anchorPoint() const;
};

// Marks the root of an interface: the world sizes its rect to the screen's shape
// (1920 reference units tall) and draws its tree over the world, in tree order.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

// A picture or, with no sprite, a flat colour filling the object's rect. Images take
// clicks (they block what lies below) unless raycastTarget is false (decorative).
class Image : public Component {
public:
    std::string sprite;
    Color color;
    bool raycastTarget = true;
    bool preserveAspect = false;
};

// A text label in its object's rect: wraps at the rect's width when wrap is on,
// aligned inside the rect. Texts do not take clicks unless raycastTarget is set.
// With wrap off, a line wider than maxWidth (reference units at scale 1; 0: no
// limit) is drawn uniformly smaller, so it fits, keeping its alignment.
class Text : public Component {
public:
    std::string text;
    float fontSize = 60;  // reference units
    float maxWidth = 0;
    Color color = Color::hex(0x3B2412);
    HAlign align = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool raycastTarget = false;
    std::string font = "body";  // "body" or "title"
};

// Calls its listeners when a press on it is released over it while interactable.
// While pressed, and while not interactable, its object's Image is drawn darker.
class Button : public Component {
public:
    bool interactable = true;
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    // Invokes every listener, in the order they were added.
    void click();
    bool pressed() const { return pressed_; }

private:
    friend class World;
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

// Plays a named clip (tools/ synthesises them) through the world's audio device.
// Only an enabled source on an active object plays; deactivating or destroying its
// object stops it.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool playOnCreate = false;
    void play();
    void stop();
    bool isPlaying() const;

private:
    friend class World;
    int voice_ = -1;
    bool autoPlayed_ = false;  // playOnCreate delivered for the current activation
};

// An orthographic camera looking down -z; the view is 2 * orthographicSize world
// units tall, centred on the object's x, y.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background = Color::hex(0x8ED6F5);
};

}  // namespace eng
