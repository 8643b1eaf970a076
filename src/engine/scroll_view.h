// Vertical scrolling as a phone player expects it.
//
// ScrollMotion is the whole feel of a scroll view, free of objects and clocks so
// that tests can drive it with numbers: a press that moves past a small slop
// becomes a drag that follows the pointer 1:1; past either end the content gives
// way less and less and can never be pulled further than maxOverscroll; a quick
// release flings it on with a velocity that decays exponentially; content left past
// an end springs back with a critically damped spring (no wobble). Every step is
// integrated exactly, so the motion is the same at any frame rate.
//
// ScrollView is the component: its object's rect is the viewport, which clips the
// content object; the world feeds it pointer, wheel and frame events.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace eng {

class ScrollMotion {
public:
    // --- tuning, in the units of the positions given (a ScrollView uses the
    // reference units of its viewport)
    float decelerationRate = 0.135f;  // fraction of a fling's velocity kept per second
    float maxOverscroll = 220;        // a drag past an end approaches this, never reaches it
    float overscrollGive = 0.55f;     // how far content moves per unit of pointer just past an end
    float springRate = 14;            // 1/s: the spring back's speed (critically damped)
    float minFlingSpeed = 60;         // a release slower than this does not fling (units/s)
    float maxFlingSpeed = 9000;
    float stopSpeed = 6;          // a fling slower than this stops
    float velocityWindow = 0.1f;  // the pointer's last this many seconds give the fling velocity

    // The positions the content may rest at; lo <= hi (equal when it fits the view).
    void setLimits(float lo, float hi);
    float lo() const { return lo_; }
    float hi() const { return hi_; }

    float position() const { return pos_; }
    float velocity() const { return vel_; }
    // How far the content is past its nearest end (0 inside the limits).
    float overscroll() const;
    bool held() const { return held_; }          // a pointer is down on it
    bool dragging() const { return dragging_; }  // ... and has moved past the slop
    bool moving() const;                         // flinging or springing back

    // A position written from outside (a snap): it stands exactly, any motion
    // stops, and a drag in progress goes on from there.
    void setPosition(float p);

    // Pointer events; positions are in the same units as the limits, y up, and
    // t in seconds. slop: how far the pointer must move before a drag begins.
    // A press stops any motion; it returns true when the content was moving
    // (the press caught it, so it should not count as a tap).
    bool press(Vec2 pointer, double t, float slop);
    // True when this move began the drag.
    bool move(Vec2 pointer, double t);
    void release(double t);

    // The mouse wheel or a touchpad: moves at once by delta, within the limits,
    // and stops any motion. Ignored while the pointer holds the content.
    void scrollBy(float delta);

    // Advances a release's motion by dt seconds.
    void step(float dt);

private:
    struct Sample {
        double t;
        float y;
    };
    float rubber(float raw) const;    // a pointer position -> content position, elastic past the ends
    float unrubber(float pos) const;  // the inverse
    void startDrag();
    float releaseVelocity(double t) const;
    float coast(float dt);   // returns the time left after reaching an end
    float spring(float dt);  // returns the time left after coming back inside

    float lo_ = 0, hi_ = 0;
    float pos_ = 0, vel_ = 0;
    bool held_ = false, dragging_ = false;
    Vec2 pressPointer_;
    float slop_ = 0;
    float grabPointerY_ = 0, grabRaw_ = 0;  // where the drag took hold
    Vec2 lastPointer_;
    std::vector<Sample> samples_;
};

class ScrollView : public Component {
public:
    ObjRef content;
    // Tap slop in reference units of the screen (1920 to the height of a 9:16
    // screen), whatever the viewport's own scale.
    float dragThreshold = 24;
    // Reference units per notch of the mouse wheel.
    float wheelStep = 180;

    ScrollMotion& motion() { return motion_; }
    const ScrollMotion& motion() const { return motion_; }
    float velocity() const { return motion_.velocity(); }  // reference units per second, +y moves content up
    bool dragging() const { return motion_.dragging(); }
    // Stops a fling or a spring back where the content stands now.
    void stopMovement();

    // 1 shows the top of the content, 0 the bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);

    // --- the world's calls (world units; t: the unscaled clock)
    // A press on the viewport; true when it caught moving content (no tap then).
    bool pointerDown(Vec2 worldPos, double t);
    // True when this move began a drag (the press under it is no tap any more).
    bool pointerMove(Vec2 worldPos, double t);
    void pointerUp(double t);
    void wheel(float notches);  // + scrolls towards the top of the content
    void update(float dt);      // once a frame, after the frame steps

private:
    enum class Measured { None, AsLeft, MovedFromOutside };
    // Reads the content's position and limits into motion_ (None: no content).
    Measured measure();
    void apply();         // moves the content to motion_'s position
    float current_ = 0;   // the content's position as last read or written
    bool known_ = false;  // current_ holds a position
    ScrollMotion motion_;
};

}  // namespace eng
