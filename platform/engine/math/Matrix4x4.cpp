/*
 * Builds, combines, applies and inverts 4x4 matrices that act on column vectors. TRS and
 * Perspective fill in the columns, and the three point and vector methods go through Multiply,
 * differing in the w they pass in and in what they do with the w that comes out.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace engine {

// The first three columns are the rotated, scaled axes and the last is the translation, so a point
// is scaled, then rotated, then moved. With no rotation, scale 2 and t = (5, 0, 0), the point (1,
// 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 out;
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
    out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
    out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
    out.m[3][0] = t.x;  out.m[3][1] = t.y;  out.m[3][2] = t.z;  out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    // Maps view space (x right, y up, z forward) to clip space with depth in [-1, 1].
    float t = 1.0f / std::tan(fovYDegrees * std::numbers::pi_v<float> / 360.0f);
    Matrix4x4 p;
    p.m[0][0] = t / aspect; p.m[0][1] = 0; p.m[0][2] = 0; p.m[0][3] = 0;
    p.m[1][0] = 0; p.m[1][1] = t; p.m[1][2] = 0; p.m[1][3] = 0;
    // The 1 copies view z into w for the later divide. With n = 1 and f = 3 the depth terms are 2
    // and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. The planes must differ, or f - n
    // is zero.
    p.m[2][0] = 0; p.m[2][1] = 0; p.m[2][2] = (f + n) / (f - n); p.m[2][3] = 1;
    p.m[3][0] = 0; p.m[3][1] = 0; p.m[3][2] = -2 * f * n / (f - n); p.m[3][3] = 0;
    return p;
}

// The product applies o first and this matrix second.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::Multiply(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    // A w of zero is replaced by a tiny value to avoid dividing by zero, which gives huge
    // coordinates.
    float w = r.w != 0 ? r.w : 1e-12f;
    return {r.x / w, r.y / w, r.z / w};
}

// Drops w without dividing, which suits matrices with a bottom row of 0, 0, 0, 1, such as those
// from TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    Vector4 r = Multiply({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

// With w = 0 the translation column has no effect.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    Vector4 r = Multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Gauss-Jordan elimination with partial pivoting on a row-major copy.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c][r];
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // A matrix that cannot be inverted, such as a TRS with a zero scale, yields the identity,
        // so callers get no separate sign of it.
        if (std::fabs(a[pivot][col]) < 1e-12f) return Identity();
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // The factor is saved first because the loop overwrites a[r][col].
            float f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
    return out;
}

}  // namespace engine
