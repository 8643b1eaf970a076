// Keyboard focus over what a player can tap, the ring drawn around it, and the
// words a screen reader is given.
//
// The focus moves over the interactive objects of what is on top: an open
// window's buttons when a full-screen layer that takes taps (a window's overlay)
// covers the scene, else the scene's buttons and tap colliders. Activating the
// focused object is a tap at its visible centre, so the scene's rules decide
// what it does exactly as for a finger. Tab / Shift-Tab walk the order (reading
// order; a scroll view's content keeps its own order as one block), the arrow
// keys go to the nearest object that way, Enter and Space activate. Escape is
// the game's back key and is left alone here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng {

class World;
class Input;
struct DrawList;

// Key codes beside kBackKey (world.h). Printable keys use their ASCII code.
inline constexpr int kTabKey = 9;
inline constexpr int kEnterKey = 13;
inline constexpr int kSpaceKey = 32;
inline constexpr int kLeftKey = 0x10001;
inline constexpr int kRightKey = 0x10002;
inline constexpr int kUpKey = 0x10003;
inline constexpr int kDownKey = 0x10004;
inline constexpr int kShiftKey = 0x10010;  // held with Tab: backwards

// What a player, or a screen reader, is told an object is. Without a label the
// object is named by the game's namer, else its first label's text, else its
// object name.
class Accessible : public Component {
public:
    std::string label;
    bool autofocus = false;  // takes the focus when its layer comes on top
};

struct FocusItem {
    GameObject* object = nullptr;
    Rect box;  // world bounds of what shows of it
    std::string name;
    bool hasClip = false;  // inside a scroll view: shows only within clip
    Rect clip;
    Vec2 anchor;  // where it stands in the reading order
    int seq = 0;
};

class Focus {
public:
    explicit Focus(World& w);

    // The game's words for an object: writes them into out (left empty: the
    // default naming). Written into a reused string, so a steady frame allocates nothing.
    std::function<void(const GameObject&, std::string& out)> namer;
    // Objects that take taps but do nothing with them now (left out of the order).
    std::function<bool(const GameObject&)> idle;
    // Which object of a layer takes the focus when the layer comes on top (else
    // an Accessible with autofocus, else the first in order).
    std::function<bool(const GameObject&)> preferred;
    // The ring, in the game's palette: a band of ringColor edged with ringEdge,
    // ringGap reference units outside the object's box.
    Color ringColor = Color::hex(0xFFC93C);
    Color ringEdge = Color::hex(0x3B2412);
    float ringWidth = 12;
    float ringEdgeWidth = 5;
    float ringGap = 6;

    // Keep the items up to date even while the ring is hidden (the browser's
    // accessible mirror reads them): within kTrackFrames frames of a change, and
    // from a scene's third frame (its first frames, which start and draw it, have
    // enough to do).
    void setTracking(bool on) { tracking_ = on; }
    static constexpr uint64_t kTrackFrames = 4;

    // --- reading
    const std::vector<FocusItem>& items() const { return items_; }
    GameObject* focused() const { return focus_.get(); }
    int focusedIndex() const;
    bool ringShown() const { return ringShown_ && focused(); }
    // Bumps whenever the items, their names or the focus change.
    uint64_t revision() const { return revision_; }

    // --- acting (also what a screen reader's own navigation does)
    // Moves the focus to o (one of items()), scrolling it into view.
    void focusOn(GameObject* o, bool showRing);
    // A tap at the centre of what shows of o; false when it shows nothing.
    bool activate(GameObject* o);
    // A pointer was used: the ring hides until a key is used again.
    void pointerUsed() { ringShown_ = false; }

    // --- words for a screen reader
    void say(std::string words);
    // What was said since the last call, oldest first.
    std::vector<std::string> takeSaid();
    // Everything said since the world began (kept for scripts; capped).
    const std::deque<std::string>& saidLog() const { return log_; }

    // --- the world's calls
    void handleKeys(const Input& in);  // after the frame's input arrives
    void update();                     // after the frame's steps, before drawing
    void appendRing(DrawList& dl) const;
    // Words for o as items() would name it.
    void nameOf(const GameObject& o, std::string& out) const;

private:
    void refresh();
    void move(int step);
    void moveToward(Vec2 dir);
    void scrollIntoView(GameObject* o);
    int indexOf(const GameObject* o) const;
    GameObject* layerDefault() const;

    World& w_;
    std::vector<FocusItem> items_;
    std::vector<FocusItem> scratch_;
    std::vector<int> order_;
    ObjRef focus_;
    ObjRef layer_;  // the full-screen layer on top (null: the scene itself)
    bool layerKnown_ = false;
    struct Saved {
        bool scene = false;  // the scene itself, with no layer over it
        ObjRef layer;
        ObjRef focus;
    };
    std::vector<Saved> saved_;  // the focus each layer below had
    bool ringShown_ = false;
    bool tracking_ = false;
    bool synthetic_ = false;  // inside activate(): its pointer calls are ours
    uint64_t revision_ = 1;
    std::vector<std::string> pending_;
    std::deque<std::string> log_;
    friend class World;
};

}  // namespace eng
