#include "engine/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Added to the absolute rotation terms of the edge-edge axes: when two edges are (nearly)
// parallel their cross product is close to zero and rounding alone could report a separation.
constexpr float kParallelEpsilon = 1e-6f;

float Coord(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

Bounds OrientedBox::Aabb() const { return {center, AabbExtents() * 2.0f}; }

bool OrientedBox::Contains(Vector3 point) const {
    Vector3 d = point - center;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Vector3::Dot(d, axes[i])) > Coord(halfExtents, i)) return false;
    return true;
}

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b) {
    Vector3 ea = a.AabbExtents(), eb = b.AabbExtents();
    Vector3 amin = a.center - ea, amax = a.center + ea;
    Vector3 bmin = b.center - eb, bmax = b.center + eb;
    if (amin.x > bmax.x || bmin.x > amax.x || amin.y > bmax.y || bmin.y > amax.y || amin.z > bmax.z ||
        bmin.z > amax.z)
        return false;
    return (a.axisAligned && b.axisAligned) || SeparatingAxisOverlap(a, b);
}

bool OrientedBox::SeparatingAxisOverlap(const OrientedBox& a, const OrientedBox& b) {
    // b's axes in a's frame, and the centre offset in a's frame.
    float r[3][3], absR[3][3], absE[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]);
            absE[i][j] = absR[i][j] + kParallelEpsilon;
        }
    Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    const float ae[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float be[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    // Face axes of a, then of b.
    for (int i = 0; i < 3; ++i) {
        float rb = be[0] * absR[i][0] + be[1] * absR[i][1] + be[2] * absR[i][2];
        if (std::fabs(t[i]) > ae[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ae[0] * absR[0][j] + ae[1] * absR[1][j] + ae[2] * absR[2][j];
        float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > ra + be[j]) return false;
    }
    // Edge-edge axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ae[i1] * absE[i2][j] + ae[i2] * absE[i1][j];
            float rb = be[j1] * absE[i][j2] + be[j2] * absE[i][j1];
            float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(proj) > ra + rb) return false;
        }
    }
    return true;
}

std::optional<OrientedBox::RayEntry> OrientedBox::Raycast(const Ray& ray, float maxDistance) const {
    // Slab test in the box's frame.
    Vector3 d = ray.origin - center;
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int i = 0; i < 3; ++i) {
        float e = Vector3::Dot(axes[i], d);
        float f = Vector3::Dot(axes[i], ray.direction);
        float h = Coord(halfExtents, i);
        if (std::fabs(f) < 1e-12f) {
            if (std::fabs(e) > h) return std::nullopt;  // parallel to the slab and outside it
            continue;
        }
        float t1 = (-h - e) / f, t2 = (h - e) / f;
        // Entering through the face that faces the ray: -axis when moving along +axis.
        float sign = f > 0 ? -1.0f : 1.0f;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        if (t2 < tFar) tFar = t2;
        if (tNear > tFar) return std::nullopt;
    }
    if (nearAxis < 0 || tNear < 0 || tNear > maxDistance) return std::nullopt;
    return RayEntry{tNear, axes[nearAxis] * nearSign};
}

}  // namespace engine
