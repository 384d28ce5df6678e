// Projection and screen rays of the camera, and the matrices under them.
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(CameraTest, ProjectsAndCastsRaysConsistently) {
    Runtime rt;
    auto& obj = rt.CreateObject("cam");
    obj.transform().localPosition = {1, 2, -5};
    obj.transform().SetLocalEulerAngles({20, 10, 0});
    auto& cam = obj.AddComponent<Camera>();
    cam.pixelWidth = 800;
    cam.pixelHeight = 600;
    // Any point along the forward axis must project to half of each image side, 800 / 2 = 400 and
    // 600 / 2 = 300. The 7 comes back as z, so the screen point carries depth along the view as
    // well as pixels.
    Vector3 ahead = obj.transform().position() + obj.transform().forward() * 7;
    ExpectNear(cam.WorldToScreenPoint(ahead), {400, 300, 7}, 1e-2f, "a point straight ahead is at the centre");
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 4}, {-2, 5, 10}};
    for (Vector3 p : points) {
        Vector3 s = cam.WorldToScreenPoint(p);
        Ray r = cam.ScreenPointToRay(s);
        float d = Vector3::Distance(r.origin, p);
        // GetPoint(d) reaches p only if the ray direction has unit length, because d is a plain
        // distance from the ray's origin. The tolerance grows with d since a small angular error
        // moves the end point further on a longer ray.
        ExpectNear(r.GetPoint(d), p, 2e-3f * d, "the ray through a point's screen position passes the point");
    }
}

TEST(CameraTest, MatrixInverseAndTransformMatrix) {
    Runtime rt;
    auto& p = rt.CreateObject("p");
    p.transform().localPosition = {1, 0, 2};
    // The turn and the uneven scale make the child's matrix more than a rotation and an offset, so
    // transposing its upper part would not invert it.
    p.transform().SetLocalEulerAngles({0, 30, 0});
    p.transform().localScale = {2, 1, 1};
    auto& c = rt.CreateObject("c", &p.transform());
    c.transform().localPosition = {0.5f, 1, -1};
    Vector3 local{0.3f, -0.2f, 0.7f};
    ExpectNear(c.transform().localToWorldMatrix().MultiplyPoint3x4(local), c.transform().TransformPoint(local), 1e-4f,
               "matrix and point transform agree");
    Matrix4x4 m = c.transform().localToWorldMatrix();
    ExpectNear((m.Inverse() * m).MultiplyPoint3x4(local), local, 1e-4f, "inverse");
}

TEST(MeshTest, BoundsAndNormalsOfAQuad) {
    auto q = Mesh::Quad(0.0236f, 0.491f);
    EXPECT_NEAR(q->bounds().center.z, 0.2455f, 1e-6);
    EXPECT_NEAR(q->bounds().size.z, 0.491f, 1e-6);
    EXPECT_NEAR(q->bounds().size.x, 0.0236f, 1e-6);
    ASSERT_EQ(q->normals.size(), 4u);
    // Only the axis is checked, so the sign of the normal may change without failing here.
    EXPECT_NEAR(std::fabs(q->normals[0].y), 1.0f, 1e-5);
}

}  // namespace
