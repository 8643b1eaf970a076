// Animation curves: Hermite keys, evaluated with the keys' tangents; times outside
// the keys clamp to the first or last value.
#pragma once

#include <vector>

namespace eng {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Flat-tangent ease from (t0, v0) to (t1, v1).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    float evaluate(float t) const;
    std::vector<Keyframe> keys;
};

}  // namespace eng
