/*
 * Plain value arithmetic on three floats, with no state beyond them. Most operations are
 * constexpr; those that need a square root, Magnitude, Normalized and Distance, are not.
 */
#pragma once
// 3-component vector and small numeric helpers shared by the engine.
#include <cmath>

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for a zero divisor; Normalized does its own check first.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares the floats exactly; computed results are better compared with ApproximatelyEqual.
    constexpr bool operator==(const Vector3&) const = default;

    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root where lengths are only compared, as in ApproximatelyEqual.
    [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] Vector3 Normalized() const {
        float m = Magnitude();
        // A vector of length 1e-5 or less becomes exactly Zero, so callers can test for a missing
        // direction with ==.
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Right cross Up is Forward, and Up cross Right is
    // its negative.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Holds t within 0 to 1, so the result stays between the ends: from 0 to 10, t = 0.25
        // gives 2.5 and t = 1.5 gives 10.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// True when the vectors are within the engine's comparison tolerance (as game engines compare).
inline bool ApproximatelyEqual(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    // Both sides are squared, so a distance of 0.00005 passes as 2.5e-9 < 1e-8. The test is
    // strict: a tolerance of 0 rejects even equal vectors.
    return (a - b).SqrMagnitude() < tolerance * tolerance;
}

}  // namespace engine
