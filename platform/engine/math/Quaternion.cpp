/*
 * Turns angles into quaternions and back, and rotates vectors with them. Euler chains three
 * AngleAxis turns, EulerAngles undoes that, and both it and Rotate expect unit length.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // Values just under 360 become 0, so rounding noise around zero does not read as a full turn;
    // -90 becomes 270.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
    // q = qy * qx * qz: Z first, then X, then Y.
    return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
           AngleAxis(d.z, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the Z-X-Y order: read the rotation matrix entries.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the value slightly past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    ex = std::asin(sinX);
    // Within about 0.26 degrees of X = 90 or 270, both arguments of the usual atan2 calls approach
    // zero and the angles become unreliable.
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // Gimbal lock: fold the whole remaining rotation into Y.
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-8f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::Rotate(Vector3 v) const {
    Vector3 u{x, y, z};
    // For 90 degrees about Up applied to Forward, t is (1.414, 0, 0) and the sum is (0, 0, 1) +
    // (1, 0, 0) + (0, 0, -1) = (1, 0, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as the same rotation, and the cap keeps acos in range.
    // Angles below about 0.16 degrees are returned as 0.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

}  // namespace engine
