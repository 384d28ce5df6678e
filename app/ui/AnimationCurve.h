#pragma once
// An easing curve set in a scene: keys with a time, a value and the slopes on either side,
// joined by cubic Hermite segments. Before the first key and after the last the curve holds
// the end values.
#include <utility>
#include <vector>

class AnimationCurve {
public:
    struct Keyframe {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    std::vector<Keyframe> keys;  // in increasing time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // A straight line from (t0, v0) to (t1, v1).
    [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: slow out, slow in.
    [[nodiscard]] static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys.
    [[nodiscard]] float Evaluate(float time) const;
};
