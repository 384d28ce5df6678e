#pragma once
// Column-major 4x4 matrix for transforms and projections (m[column][row]).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // View space has x right, y up and z forward (the camera looks along its forward axis);
    // clip depth runs from -1 at the near plane to 1 at the far plane.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    [[nodiscard]] Vector4 Multiply(Vector4 v) const;
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
    [[nodiscard]] Matrix4x4 Inverse() const;
};

}  // namespace engine
