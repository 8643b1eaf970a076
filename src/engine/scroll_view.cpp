/*
 * Computes scroll positions as pure numbers in ScrollMotion and carries them to and from the scene
 * in ScrollView. Pointer, wheel and frame calls first run measure(), which reads the content's
 * position and limits into the motion; the motion then changes its position, and apply() moves the
 * content by the difference. current_ links the two halves: a content position that no longer
 * matches it was changed by someone else, and that change wins over any motion.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/world.h"
#include "engine/world_internal.h"

namespace eng {

// --- ScrollMotion

namespace {

constexpr int kMaxPhasesPerStep = 6;  // coast -> spring -> coast ... within one step
constexpr float kSettleDistance = 0.5f;
constexpr float kSettleSpeed = 20;
constexpr float kCatchSpeed = 100;  // a press on content moving slower than this still taps

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

void ScrollMotion::setLimits(float lo, float hi) {
    lo_ = lo;
    // Content shorter than the view would give hi below lo; raising hi to lo leaves one resting
    // place, and keeps the std::clamp calls valid.
    hi_ = std::max(lo, hi);
}

float ScrollMotion::overscroll() const {
    if (pos_ > hi_) return pos_ - hi_;
    if (pos_ < lo_) return pos_ - lo_;
    return 0;
}

bool ScrollMotion::moving() const { return !held_ && (vel_ != 0 || overscroll() != 0); }

void ScrollMotion::setPosition(float p) {
    pos_ = p;
    vel_ = 0;
    if (dragging_) {
        // Re-anchors the drag at the last pointer position, so the next move continues from p
        // instead of jumping back. Dropping the samples makes a later fling count only pointer
        // travel after the jump.
        grabPointerY_ = lastPointer_.y;
        grabRaw_ = unrubber(p);
        samples_.clear();
    }
}

float ScrollMotion::rubber(float raw) const {
    const float d = maxOverscroll;
    if (d <= 0) return std::clamp(raw, lo_, hi_);
    // Rises with slope overscrollGive at the end and flattens towards d. With d = 220 and give
    // 0.55, a pointer 400 past the end shows 220 * (1 - 1/2) = 110.
    auto give = [&](float over) { return d * (1 - 1 / (over * overscrollGive / d + 1)); };
    if (raw > hi_) return hi_ + give(raw - hi_);
    if (raw < lo_) return lo_ - give(lo_ - raw);
    return raw;
}

float ScrollMotion::unrubber(float pos) const {
    const float d = maxOverscroll;
    if (d <= 0 || overscrollGive <= 0) return pos;
    auto take = [&](float shown) {
        // At shown = d the divisor below would be zero, and an outside write can put the content
        // that far out; the cap keeps the result finite.
        shown = std::min(shown, d * 0.999f);
        return (d / overscrollGive) * shown / (d - shown);
    };
    if (pos > hi_) return hi_ + take(pos - hi_);
    if (pos < lo_) return lo_ - take(lo_ - pos);
    return pos;
}

bool ScrollMotion::press(Vec2 pointer, double t, float slop) {
    // Must be read before the velocity is cleared below. Content 2 or more units past an end
    // counts as caught even when slow.
    const bool caught = !held_ && (std::fabs(vel_) >= kCatchSpeed || std::fabs(overscroll()) >= 2);
    vel_ = 0;
    held_ = true;
    dragging_ = false;
    pressPointer_ = lastPointer_ = pointer;
    slop_ = slop;
    samples_.clear();
    samples_.push_back({t, pointer.y});
    return caught;
}

void ScrollMotion::startDrag() {
    dragging_ = true;
    // The point pressed stays under the pointer from here on.
    grabPointerY_ = pressPointer_.y;
    // Undoes the elasticity once, since move() applies it again: content caught 110 past an end
    // gets raw 400, which maps back to 110, so it does not jump.
    grabRaw_ = unrubber(pos_);
}

bool ScrollMotion::move(Vec2 pointer, double t) {
    if (!held_) return false;
    lastPointer_ = pointer;
    bool began = false;
    if (!dragging_) {
        const float dx = pointer.x - pressPointer_.x, dy = pointer.y - pressPointer_.y;
        if (std::sqrt(dx * dx + dy * dy) <= slop_) return false;
        startDrag();
        began = true;
    }
    // Worked out from the grab point rather than the previous position, so rounding does not build
    // up and a pointer coming back retraces the same path.
    pos_ = rubber(grabRaw_ + (pointer.y - grabPointerY_));
    samples_.push_back({t, pointer.y});
    // Only the last moments count for a fling; keep a few more than the window.
    while (samples_.size() > 2 && samples_[1].t < t - 2 * velocityWindow) samples_.erase(samples_.begin());
    return began;
}

float ScrollMotion::releaseVelocity(double t) const {
    if (samples_.size() < 2) return 0;
    const Sample& last = samples_.back();
    if (t - last.t > velocityWindow / 2) return 0;  // the pointer stood still before letting go
    const Sample* first = nullptr;
    // Finds the oldest sample within the window before the last one. For samples (0 s, 0), (0.05
    // s, 50) and (0.12 s, 190) the window starts at 0.02 s, giving 140 / 0.07 = 2000 units/s.
    for (const Sample& s : samples_)
        if (s.t >= last.t - velocityWindow - 1e-9) {
            first = &s;
            break;
        }
    if (!first || last.t - first->t < 1e-6) return 0;
    return static_cast<float>((last.y - first->y) / (last.t - first->t));
}

void ScrollMotion::release(double t) {
    if (!held_) return;
    held_ = false;
    if (dragging_) {
        float v = releaseVelocity(t);
        v = std::clamp(v, -maxFlingSpeed, maxFlingSpeed);
        if (std::fabs(v) < minFlingSpeed) v = 0;
        vel_ = v;
    }
    dragging_ = false;
    samples_.clear();
}

void ScrollMotion::scrollBy(float delta) {
    if (held_) return;
    vel_ = 0;
    // The inner clamp makes the delta count from the end, not from the stretched position: with hi
    // 200, content at 250 and delta -30 lands on 170.
    pos_ = std::clamp(std::clamp(pos_, lo_, hi_) + delta, lo_, hi_);
}

float ScrollMotion::coast(float dt) {
    // Keeps the logarithm finite and away from zero, as it is a divisor below.
    const double r = std::clamp(static_cast<double>(decelerationRate), 1e-6, 0.999999);
    const double lnr = std::log(r);
    const double v0 = vel_;
    const double decay = std::pow(r, static_cast<double>(dt));
    // Integral of v0 * r^t over the step. At r = 0.135, a speed of 1000 travels about 432 units in
    // one second.
    const double next = pos_ + v0 * (decay - 1) / lnr;
    const float end = v0 > 0 ? hi_ : lo_;
    if ((v0 > 0 && next > end) || (v0 < 0 && next < end)) {
        // Reaches the end within this step: from there the spring takes over.
        const double arg = 1 + (end - pos_) * lnr / v0;
        const double reach = arg > 0 ? std::log(arg) / lnr : dt;
        const float tReach = static_cast<float>(std::clamp(reach, 0.0, static_cast<double>(dt)));
        // Lands exactly on the end with outward velocity left, which is the state step()
        // recognises as work for the spring.
        pos_ = end;
        vel_ = static_cast<float>(v0 * std::pow(r, static_cast<double>(tReach)));
        return dt - tReach;
    }
    pos_ = static_cast<float>(next);
    vel_ = static_cast<float>(v0 * decay);
    if (std::fabs(vel_) < stopSpeed) vel_ = 0;
    return 0;
}

float ScrollMotion::spring(float dt) {
    // x(t) = (x0 + (v0 + w x0) t) e^(-w t): critically damped, towards the nearer end.
    const bool top = pos_ > hi_ || (pos_ >= hi_ && vel_ > 0);
    const float end = top ? hi_ : lo_;
    const double w = std::max(springRate, 0.1f);
    const double x0 = pos_ - end, v0 = vel_;
    // The displacement is zero at t = -x0 / a, which lies ahead only when a and x0 have opposite
    // signs.
    const double a = v0 + w * x0;
    if (x0 != 0 && a != 0 && sign(static_cast<float>(a)) != sign(static_cast<float>(x0))) {
        const double cross = -x0 / a;  // moving back in fast enough to pass the end
        if (cross <= dt) {
            pos_ = end;
            // For w = 14, x0 = 10 and v0 = -1140, a is -1000 and the crossing comes at 0.01 s with
            // velocity about -869. The remaining time goes back to step(), which coasts inward
            // with it.
            vel_ = static_cast<float>(std::exp(-w * cross) * (v0 - w * cross * a));
            return dt - static_cast<float>(cross);
        }
    }
    const double e = std::exp(-w * dt);
    double x = (x0 + a * dt) * e;
    double v = (v0 - w * dt * a) * e;
    if (std::fabs(x) > maxOverscroll) {
        x = maxOverscroll * sign(static_cast<float>(x));
        // At the overscroll limit only outward velocity is dropped; motion back towards the end is
        // kept.
        if (v * x > 0) v = 0;
    }
    // The exponential alone never reaches zero, so the motion is ended here. Both tests are
    // needed: content passing the end quickly is close but not at rest.
    if (std::fabs(x) < kSettleDistance && std::fabs(v) < kSettleSpeed) x = v = 0;
    pos_ = end + static_cast<float>(x);
    vel_ = static_cast<float>(v);
    return 0;
}

void ScrollMotion::step(float dt) {
    // Written as a negation so that a NaN dt is rejected too.
    if (held_ || !(dt > 0)) return;
    // Each phase returns the time it did not use. The bound ensures the loop ends; time left after
    // the last phase is dropped.
    for (int i = 0; i < kMaxPhasesPerStep && dt > 0; ++i) {
        const bool outward = (pos_ >= hi_ && vel_ > 0) || (pos_ <= lo_ && vel_ < 0);
        if (overscroll() != 0 || outward)
            dt = spring(dt);
        else if (vel_ != 0)
            dt = coast(dt);
        else
            break;
    }
}

// --- ScrollView: the content's position is the y of its pivot in the viewport's
// local space (reference units of the viewport; +y moves the content up).

namespace {

constexpr float kExternalMoveEps = 0.01f;

}  // namespace

bool scrollExtent(const ScrollView& sv, float& viewBottom, float& viewTop, float& contentBottom,
                  float& contentTop) {
    const GameObject& vo = sv.gameObject();
    const auto* vrt = vo.get<RectTransform>();
    const GameObject* c = sv.content.get();
    const auto* crt = c ? c->get<RectTransform>() : nullptr;
    // Returns before any output is written, so callers must not read the four values after false.
    if (!vrt || !crt || zeroScale(&vo) || zeroScale(c)) return false;
    const Rect vr = vrt->localRect();
    viewBottom = vr.y;
    viewTop = vr.y + vr.h;
    Vec2 corners[4];
    rectCorners(c, crt, corners);
    for (int i = 0; i < 4; ++i) {
        const float y = vo.inverseTransformPoint({corners[i].x, corners[i].y, 0}).y;
        if (i == 0 || y < contentBottom) contentBottom = y;
        if (i == 0 || y > contentTop) contentTop = y;
    }
    return true;
}

void moveContentY(const ScrollView& sv, float deltaViewLocal) {
    GameObject* c = sv.content.get();
    if (!c) return;
    // From viewport units to world, then to the content's parent: with a view scale of 0.5 and a
    // parent scale of 2, a delta of 10 becomes 5 and then 2.5.
    const float worldDy = deltaViewLocal * sv.gameObject().lossyScale().y;
    const GameObject* cp = c->parent();
    const float sy = cp ? cp->lossyScale().y : 1.0f;
    if (sy == 0) return;
    c->localPosition.y += worldDy / sy;
    if (auto* rt = c->get<RectTransform>()) rt->sync();
}

float ScrollView::verticalNormalizedPosition() const {
    world().updateLayout();
    float vb, vt, cb, ct;
    if (!scrollExtent(*this, vb, vt, cb, ct)) return 0;
    const float overflow = (ct - cb) - (vt - vb);
    if (overflow <= 0) return vb > cb ? 1.0f : 0.0f;
    // Not clamped, so overscrolled content reads below 0 or above 1. For a view 0..100 and content
    // -200..100 this is 200 / 200 = 1, the top.
    return (vb - cb) / overflow;
}

void ScrollView::setVerticalNormalizedPosition(float v) {
    world().updateLayout();
    float vb, vt, cb, ct;
    if (!scrollExtent(*this, vb, vt, cb, ct)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    const float overflow = (ct - cb) - (vt - vb);
    // Content that fits is aligned to the top whatever v is. Otherwise, with view 0..100, content
    // -200..100 and v = 0.25, the delta is -50 + 200 = 150. motion_ is not told; the next
    // measure() notices the move and stops any fling.
    const float delta = overflow <= 0 ? vt - ct : (vb - v * overflow) - cb;
    moveContentY(*this, delta);
}

void ScrollView::stopMovement() {
    if (measure() != Measured::None) motion_.setPosition(current_);
}

ScrollView::Measured ScrollView::measure() {
    float vb, vt, cb, ct;
    const GameObject* c = content.get();
    if (!c || !scrollExtent(*this, vb, vt, cb, ct)) return Measured::None;
    const float pos = gameObject().inverseTransformPoint(c->position()).y;
    // The low limit lines up the tops and the high limit the bottoms: at pos 0, view 0..100 and
    // content -200..100 give limits 0 and 200.
    motion_.setLimits(pos + (vt - ct), pos + (vb - cb));
    // Anyone else who moved the content (a snap, a layout change) has the last
    // word: the position stands and any motion stops.
    if (!known_ || std::fabs(pos - current_) > kExternalMoveEps) {
        known_ = true;
        current_ = pos;
        motion_.setPosition(pos);
        return Measured::MovedFromOutside;
    }
    return Measured::AsLeft;
}

void ScrollView::apply() {
    const float delta = motion_.position() - current_;
    if (delta == 0) return;
    moveContentY(*this, delta);
    // Read back rather than copied from the motion, so that rounding in the transforms is not
    // taken for an outside move by the next measure().
    if (const GameObject* c = content.get()) current_ = gameObject().inverseTransformPoint(c->position()).y;
}

namespace {

Vec2 localPoint(const GameObject& view, Vec2 worldPos) {
    const Vec3 p = view.inverseTransformPoint({worldPos.x, worldPos.y, 0});
    return {p.x, p.y};
}

}  // namespace

bool ScrollView::pointerDown(Vec2 worldPos, double t) {
    world().updateLayout();
    if (measure() == Measured::None) return false;
    const float scale = std::fabs(gameObject().lossyScale().y);
    // Converts the threshold from screen reference units to world units, then to the viewport's
    // local units, in which the motion receives its pointer positions.
    const float slop = scale > 0 ? dragThreshold * kWorldPerRef / scale : 0;
    return motion_.press(localPoint(gameObject(), worldPos), t, slop);
}

bool ScrollView::pointerMove(Vec2 worldPos, double t) {
    if (!motion_.held()) return false;
    world().updateLayout();
    if (measure() == Measured::None) return false;
    const bool began = motion_.move(localPoint(gameObject(), worldPos), t);
    if (motion_.dragging()) apply();
    return began;
}

void ScrollView::pointerUp(double t) { motion_.release(t); }

void ScrollView::wheel(float notches) {
    world().updateLayout();
    if (measure() == Measured::None) return;
    // A positive notch lowers the content, which brings its top into view.
    motion_.scrollBy(-notches * wheelStep);
    apply();
}

void ScrollView::update(float dt) {
    // Moved from outside, the content stands this frame; the limits apply from the next.
    if (measure() != Measured::AsLeft) return;
    motion_.step(dt);
    apply();
}

}  // namespace eng
