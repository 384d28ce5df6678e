/*
 * Turns world points into screen pixels and screen pixels back into world rays, both through the
 * same projection; the view matrix is built from the object's position and rotation and leaves out
 * its scale.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"

namespace engine {

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    return {(ndc.x + 1) * 0.5f * pixelWidth, (ndc.y + 1) * 0.5f * pixelHeight, view.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // Pixel 640 of 1280 maps to 0, the centre; a screen of zero size also gives 0 instead of
    // dividing by zero.
    float nx = pixelWidth > 0 ? screen.x / pixelWidth * 2 - 1 : 0;
    float ny = pixelHeight > 0 ? screen.y / pixelHeight * 2 - 1 : 0;
    Matrix4x4 invProj = projectionMatrix().Inverse();
    Vector3 viewDir = invProj.MultiplyPoint({nx, ny, 1});  // a point on the far plane
    Vector3 dir = transform().rotation() * viewDir;
    return {transform().position(), dir.Normalized()};
}

}  // namespace engine
