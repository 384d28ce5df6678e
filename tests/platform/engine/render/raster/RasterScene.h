/*
 * Builds small scenes in a caller's Runtime and examines the pixels rendered from them. A test
 * adds a camera and some meshes, adjusts the returned components, renders, and then queries the
 * image. Boxes and facing quads both pass through AddMesh, which gives each object its own
 * material, so recolouring one leaves the others alone. Pixel queries count rows from the top, so
 * the y of a projected screen point must be flipped first.
 */
#pragma once
// Scene building blocks shared by the rasterizer tests: a camera, boxes and quads with a flat
// colour, and pixel queries on the rendered image.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/raster/RasterImage.h"

namespace raster_test {

using namespace engine;

inline Camera& AddCamera(Runtime& rt, Vector3 position, Vector3 euler = {}, int width = 320,
                         int height = 180) {
    SceneObject& o = rt.CreateObject("camera");
    o.transform().localPosition = position;
    o.transform().SetLocalEulerAngles(euler);
    Camera& cam = o.AddComponent<Camera>();
    cam.pixelWidth = width;
    cam.pixelHeight = height;
    cam.backgroundColor = Color::FromBytes(10, 12, 16);
    return cam;
}

inline MeshRenderer& AddMesh(Runtime& rt, const std::string& name, MeshPtr mesh, Vector3 position,
                             Color color, Transform* parent = nullptr) {
    SceneObject& o = rt.CreateObject(name, parent);
    o.transform().localPosition = position;
    o.AddComponent<MeshFilter>().mesh = std::move(mesh);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(name);
    material->SetColor("Base_Color", color);
    r.SetMaterial(material);
    return r;
}

inline MeshRenderer& AddBox(Runtime& rt, const std::string& name, Vector3 position, Vector3 size,
                            Color color, Transform* parent = nullptr) {
    return AddMesh(rt, name, Mesh::Box(size), position, color, parent);
}

// A square facing the camera (in the x-y plane) centred on `position`.
inline MeshRenderer& AddFacingQuad(Runtime& rt, const std::string& name, Vector3 position,
                                   float size, Color color) {
    auto mesh = Mesh::Quad(size, size);
    // The flat quad starts with a corner at the origin and extends along x and z. Moving z into y
    // stands it up and centres it: for size 2, (2, 0, 2) becomes (1, 1, 0). The bounds must be
    // recomputed afterwards.
    for (Vector3& v : mesh->vertices) v = {v.x - size / 2, v.z - size / 2, 0};
    mesh->RecalculateBounds();
    return AddMesh(rt, name, mesh, position, color);
}

inline Rgba8 Centre(const RasterImage& img) { return img.At(img.width / 2, img.height / 2); }

inline bool Near(Rgba8 a, Rgba8 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Both ends of the ranges are included and clamped to the image. A negative x1 or y1 means the
// last column or row.
inline int CountPixels(const RasterImage& img, const std::function<bool(Rgba8)>& match, int x0 = 0,
                       int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = img.width - 1;
    if (y1 < 0) y1 = img.height - 1;
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, img.height - 1); ++y)
        for (int x = std::max(0, x0); x <= std::min(x1, img.width - 1); ++x)
            n += match(img.At(x, y));
    return n;
}

}  // namespace raster_test
