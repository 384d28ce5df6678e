#pragma once
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// The nearest collider a ray meets.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0;
    Vector3 normal;  // outward normal of the face the ray enters through
};

}  // namespace engine
