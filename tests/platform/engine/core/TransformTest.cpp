// Local and world poses, parenting with and without keeping the world pose, Euler degrees.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    Runtime rt;
    auto& p = rt.CreateObject("p");
    p.transform().localPosition = {10, 0, 0};
    p.transform().SetLocalEulerAngles({0, 90, 0});
    p.transform().localScale = {2, 2, 2};
    auto& c = rt.CreateObject("c", &p.transform());
    c.transform().localPosition = {0, 0, 1};
    // Yaw 90 turns +Z into +X; scale 2 doubles it.
    ExpectNear(c.transform().position(), {12, 0, 0}, "child world position");
    ExpectNear(c.transform().lossyScale(), {2, 2, 2}, "lossy scale");
    // Undoes the steps in reverse: (12,0,0) less the parent's position is (2,0,0), turning back
    // gives (0,0,2), and halving gives (0,0,1).
    ExpectNear(p.transform().InverseTransformPoint(c.transform().position()), {0, 0, 1}, "inverse");
    // Relative to the parent this is (0,4,0). Yaw leaves Y alone, and the scale of 2 halves it to
    // (0,2,0).
    c.transform().SetPosition({10, 4, 0});
    ExpectNear(c.transform().localPosition, {0, 2, 0}, "local from world");
}

TEST(TransformTest, SetParentKeepsOrReplacesWorldPose) {
    Runtime rt;
    auto& p = rt.CreateObject("p");
    p.transform().localPosition = {5, 0, 0};
    p.transform().SetLocalEulerAngles({0, 0, 90});
    for (bool keep : {true, false}) {
        auto& c = rt.CreateObject(keep ? "keep" : "reset");
        c.transform().localPosition = {1, 2, 3};
        c.transform().SetParent(&p.transform(), keep);
        if (keep) {
            ExpectNear(c.transform().position(), {1, 2, 3}, "world position stays");
            EXPECT_LT(Quaternion::Angle(c.transform().rotation(), Quaternion::Identity()), 0.01f);
        } else {
            ExpectNear(c.transform().localPosition, {1, 2, 3}, "local values kept");
            // The parent's Z 90 turns (1,2,3) into (-2,1,3), and its position then adds 5 to X.
            ExpectNear(c.transform().position(), {5 - 2, 1, 3}, "moved with the parent");
        }
    }
    EXPECT_EQ(p.transform().childCount(), 2);
}

TEST(TransformTest, ParentingRefusesCycles) {
    Runtime rt;
    auto& a = rt.CreateObject("a");
    auto& b = rt.CreateObject("b", &a.transform());
    // b is already below a, so this would close a loop, and walking up the parents would never
    // end. The call leaves both links as they were.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(TransformTest, EulerAnglesInDegreesRoundTrip) {
    // Angles come back in the range from 0 to 360: 350 and 270 must not return as -10 and -90.
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 170, 350}, {0, 270, 0}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        // Different triples can describe the same rotation, so the rotations are compared first
        // and the numbers after.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.05f)
            << e.x << "," << e.y << "," << e.z;
        ExpectNear(back, e, "same angles when x is within (-90, 90)");
    }
}

TEST(TransformTest, EulerOrderIsZThenXThenY) {
    // Z 90 turns +X to +Y; then X 90 turns +Y to +Z; then Y 90 turns +Z to +X.
    Quaternion q = Quaternion::Euler(90, 90, 90);
    // The order shows in the sign: applying Y first, then X, then Z would take +X to (-1,0,0).
    ExpectNear(q * Vector3::Right(), {1, 0, 0}, "combined rotation");
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0}, "yaw");
    // A positive pitch tips forward downwards, from +Z to -Y.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0}, "pitch");
}

}  // namespace
