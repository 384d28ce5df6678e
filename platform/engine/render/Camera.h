#pragma once
// Perspective camera looking along its object's forward (+z) axis, y up.
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Color.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static inline Ref<Camera> main;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.01f;
    float farClipPlane = 1000;
    int pixelWidth = 1280;
    int pixelHeight = 720;
    Color backgroundColor = Color::FromBytes(18, 20, 28);

    void Awake() override {
        if (!main || gameObject().tag == "MainCamera") main = this;
    }

    [[nodiscard]] float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 projectionMatrix() const;
    // Screen points are in pixels, origin at the bottom left, z = distance along the view.
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;
};

}  // namespace engine
