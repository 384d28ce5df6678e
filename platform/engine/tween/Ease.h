#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, exactly 1 at 1). Back and
// Elastic overshoot past 0..1 in between.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// `t` is clamped to 0..1 first.
[[nodiscard]] float EaseValue(Ease ease, float t);

}  // namespace engine
