/*
 * Maps progress to eased progress with one closed formula per curve and no state. EaseValue()
 * clamps the input, settles both ends and then picks the formula. In curves start slowly, Out
 * curves are their mirror image, and InOut curves join a half-size copy of each at t = 0.5, where
 * both halves give 0.5.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the usual 10% overshoot
// Halving each half of InOutBack would halve its overshoot too; the larger factor, about 2.59,
// brings it back to roughly 0.1.
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact for every curve (the formulas below only approximate them for some).
    if (t == 0) return 0;
    // Without this OutExpo would end at 1 - 2^-10, about 0.999.
    if (t == 1) return 1;
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // The factor is 2^(power - 1), so that each half reaches 0.5 in the middle: 2 * 0.25
            // here, 4 * 0.125 for cubic, 8 * 0.0625 for quart.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2
                            : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack:
            // Negative until t is about 0.63, lowest at about -0.1 near t = 0.42.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 - ((kBack + 1) * u * u * u - kBack * u * u);
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float a = 2 * t;
                return a * a * ((kBackInOut + 1) * a - kBackInOut) / 2;
            }
            // Runs from -1 to 0 over the second half; at -1 the formula gives (-1 + 2) / 2 = 0.5.
            const float a = 2 * t - 2;
            return (a * a * ((kBackInOut + 1) * a + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic:
            // A sine with a period of 0.3 in t, under an amplitude that doubles every 0.1.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            const float c = 2 * kPi / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                       : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only when `ease` holds a value outside the enumerators; the result is then linear.
    return t;
}

}  // namespace engine
