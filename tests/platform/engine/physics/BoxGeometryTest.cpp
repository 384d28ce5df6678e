// World boxes of colliders through scaled and rotated parents, the oriented-box overlap test
// against an independent reference, and box colliders sized from meshes.
#include <gtest/gtest.h>

#include <random>

#include "PhysicsRig.h"
#include "engine/physics/TransformFrame.h"
#include "engine/render/MeshFilter.h"

using namespace physics_test;

namespace {

// Bit k of i picks the side along axis k: i = 5 (binary 101) is the positive side on axes 0 and 2
// and the negative side on axis 1. Two indices that differ in one bit are therefore the ends of
// one edge.
Vector3 Corner(const OrientedBox& b, int i) {
    Vector3 p = b.center;
    for (int k = 0; k < 3; ++k) {
        float h = k == 0 ? b.halfExtents.x : (k == 1 ? b.halfExtents.y : b.halfExtents.z);
        p += b.axes[k] * ((i >> k) & 1 ? h : -h);
    }
    return p;
}

// Does the segment p0-p1 meet the solid box? Clipping against the three slabs.
bool SegmentMeetsBox(Vector3 p0, Vector3 p1, const OrientedBox& b) {
    // The part of the segment, as fractions from p0 to p1, that lies inside the slabs seen so far.
    // Each axis can only narrow it.
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
        float h = k == 0 ? b.halfExtents.x : (k == 1 ? b.halfExtents.y : b.halfExtents.z);
        float s = Vector3::Dot(p0 - b.center, b.axes[k]);
        float d = Vector3::Dot(p1 - p0, b.axes[k]);
        // The segment runs parallel to this slab, so dividing by d is no use. It either lies
        // outside and misses the box, or inside and leaves the range as it is.
        if (std::fabs(d) < 1e-9f) {
            if (std::fabs(s) > h) return false;
            continue;
        }
        // Fractions at which the segment crosses the two faces. With h = 1, s = -3 and d = 4 it
        // enters at 0.5 and leaves at 1. A negative d gives them in reverse order, hence the swap.
        float a = (-h - s) / d, c = (h - s) / d;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        // Strictly greater, so a segment that just touches the box counts as meeting it.
        if (t0 > t1) return false;
    }
    return true;
}

// Two solid boxes meet when an edge of one meets the other (a box inside the other included).
bool ReferenceOverlap(const OrientedBox& a, const OrientedBox& b) {
    // Both directions are needed: when one box lies wholly inside the other, only the inner box's
    // edges meet the other solid.
    for (const auto* pair : {&a, &b}) {
        const OrientedBox& x = *pair;
        const OrientedBox& y = pair == &a ? b : a;
        // Starting only from corners whose bit k is clear visits each of the 12 edges once, not
        // from both ends.
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                if (!((i >> k) & 1) && SegmentMeetsBox(Corner(x, i), Corner(x, i | (1 << k)), y)) return true;
    }
    return false;
}

// Builds a box straight from a rotation, without a collider. q must be of unit length for the axes
// to be so, and half holds half sizes.
OrientedBox BoxFrom(Vector3 center, Quaternion q, Vector3 half) {
    OrientedBox b;
    b.center = center;
    b.axes[0] = q * Vector3::Right();
    b.axes[1] = q * Vector3::Up();
    b.axes[2] = q * Vector3::Forward();
    b.halfExtents = half;
    b.axisAligned = false;
    return b;
}

TEST(OrientedBoxTest, SeparatingAxisTestAgreesWithEdgeClippingReference) {
    // The fixed seed repeats the same pairs on each run, so a reported pair number can be looked
    // up again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-1.6f, 1.6f), ext(0.05f, 1.0f), unit(-1, 1);
    auto randomRotation = [&] { return Quaternion(unit(rng), unit(rng), unit(rng), unit(rng)).Normalized(); };
    // Counts the compared pairs by outcome: index 0 for apart, 1 for overlapping.
    int decided[2] = {0, 0};
    for (int n = 0; n < 20000; ++n) {
        Quaternion qa = randomRotation();
        // A third of the pairs share a rotation, or differ by a quarter turn: parallel edges.
        Quaternion qb = n % 3 == 0 ? qa : (n % 3 == 1 ? qa * Quaternion::Euler(0, 90, 0) : randomRotation());
        Vector3 ca{pos(rng), pos(rng), pos(rng)}, cb{pos(rng), pos(rng), pos(rng)};
        Vector3 ha{ext(rng), ext(rng), ext(rng)}, hb{ext(rng), ext(rng), ext(rng)};
        OrientedBox a = BoxFrom(ca, qa, ha), b = BoxFrom(cb, qb, hb);
        // Skip pairs within rounding of touching: grown and shrunk boxes must agree.
        const Vector3 d{1e-3f, 1e-3f, 1e-3f};
        // Half sizes change by 0.001 either way. The smallest one drawn is 0.05, so the shrunk
        // boxes keep a positive size.
        bool grown = ReferenceOverlap(BoxFrom(ca, qa, ha + d), BoxFrom(cb, qb, hb + d));
        bool shrunk = ReferenceOverlap(BoxFrom(ca, qa, ha - d), BoxFrom(cb, qb, hb - d));
        // The answer depends on less than the margin, so rounding could tip either method.
        if (grown != shrunk) continue;
        ASSERT_EQ(OrientedBox::SeparatingAxisOverlap(a, b), grown) << "pair " << n;
        ASSERT_EQ(OrientedBox::Overlap(a, b), grown) << "pair " << n;
        ++decided[grown];
    }
    // Without these, the loop could pass by skipping nearly all pairs or by seeing only one
    // outcome.
    EXPECT_GT(decided[0], 3000);
    EXPECT_GT(decided[1], 3000);
}

TEST(OrientedBoxTest, BoundsEncloseTheBox) {
    OrientedBox b = BoxFrom({1, 2, 3}, Quaternion::Euler(30, 40, 50), {0.5f, 1, 2});
    Bounds aabb = b.Aabb();
    for (int i = 0; i < 8; ++i) {
        Vector3 c = Corner(b, i);
        EXPECT_GE(c.x, aabb.min().x - 1e-5f);
        EXPECT_LE(c.z, aabb.max().z + 1e-5f);
        // The corner is pulled 0.1% towards the center, so that rounding cannot put it just
        // outside.
        EXPECT_TRUE(b.Contains(c * 0.999f + b.center * 0.001f));
    }
    // The corner of the enclosing bounds lies outside the turned box, so Contains must test the
    // box itself and not its bounds.
    EXPECT_FALSE(b.Contains(aabb.max()));
}

// A parent and child placement plus a box collider on the child. center and size are in the
// child's local space, and size is the full length.
struct Hierarchy {
    const char* what;
    Vector3 parentPosition, parentEuler, parentScale;
    Vector3 childPosition, childEuler, childScale;
    Vector3 center, size;
};

// Hierarchies without shear: the box corners are the transform's images of the local corners.
const Hierarchy kHierarchies[] = {
    {"root only", {}, {}, {1, 1, 1}, {1, 2, 3}, {10, 20, 30}, {2, 3, 4}, {0.5f, 0, -1}, {1, 2, 3}},
    {"uniform parent", {5, 0, 0}, {0, 30, 0}, {2, 2, 2}, {1, 0, 1}, {20, 0, 0}, {1, 2, 3}, {0, 1, 0}, {1, 1, 1}},
    {"stretched parent", {0, 0, 10}, {}, {1, 1, 3}, {0, 0, 2}, {}, {1, 1, 1}, {0, 0, 0.5f}, {1, 0.2f, 4}},
    {"mirrored parent", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {2, 0, 0}, {0, 0, 0}, {1, 1, 1}, {}, {1, 2, 3}},
    {"turned stretched parent", {0, 0, 0}, {0, 90, 0}, {3, 1, 1}, {1, 0, 0}, {}, {1, 1, 1}, {}, {2, 1, 1}},
};

TEST(ColliderWorldBoxTest, FollowsScaledAndRotatedParents) {
    for (const Hierarchy& h : kHierarchies) {
        SCOPED_TRACE(h.what);
        PhysicsRig rig;
        auto& parent = rig.Object("parent", h.parentPosition);
        parent.transform().SetLocalEulerAngles(h.parentEuler);
        parent.transform().localScale = h.parentScale;
        auto& child = rig.Object("child", h.childPosition, &parent.transform());
        child.transform().SetLocalEulerAngles(h.childEuler);
        child.transform().localScale = h.childScale;
        auto& box = AddBox(child, h.size, false, h.center);
        OrientedBox w = box.WorldBox();
        // Each local corner, center plus or minus half the size, is sent through the transforms
        // and looked up among all eight world corners. The index cannot be compared directly,
        // because a mirrored parent swaps the sides.
        for (int i = 0; i < 8; ++i) {
            Vector3 local = h.center + Vector3::Scale(h.size, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                               (i & 4) ? 0.5f : -0.5f});
            Vector3 world = child.transform().TransformPoint(local);
            bool found = false;
            for (int j = 0; j < 8 && !found; ++j) found = ApproximatelyEqual(Corner(w, j), world, 1e-3f);
            EXPECT_TRUE(found) << "corner " << i;
        }
    }
}

// The parent's scale acts on both the child's offset and its size. With scale 3 along x, an offset
// of 1.1 becomes 3.3 and the half size 1.5, which gives 1.8 to 4.8 once turned onto z.
TEST(ColliderWorldBoxTest, ScaledParentDecidesTheTriggerOverlap) {
    struct Case {
        Vector3 parentEuler, parentScale, childPosition;
        bool overlaps;
    };
    // The zone spans z 4.25 to 4.75; the bar is a unit box, stretched by its parent.
    const Case cases[] = {
        {{}, {1, 1, 2}, {0, 0, 1.6f}, false},   // world z 2.2 to 4.2
        {{}, {1, 1, 2}, {0, 0, 1.8f}, true},    // world z 2.6 to 4.6
        {{0, 90, 0}, {3, 1, 1}, {1.1f, 0, 0}, false},  // local x turns to world -z: away from the zone
        {{0, -90, 0}, {3, 1, 1}, {1.1f, 0, 0}, true},  // world z 1.8 to 4.8
        {{0, -90, 0}, {3, 1, 1}, {0.9f, 0, 0}, false},  // world z 1.2 to 4.2
    };
    for (const Case& c : cases) {
        PhysicsRig rig;
        std::vector<TriggerRecord> log;
        auto& zone = rig.Object("zone", {0, 0, 4.5f});
        AddBox(zone, {10, 10, 0.5f}, true);
        zone.AddComponent<TriggerLog>(log);
        auto& parent = rig.Object("parent");
        parent.transform().SetLocalEulerAngles(c.parentEuler);
        parent.transform().localScale = c.parentScale;
        auto& bar = rig.Object("bar", c.childPosition, &parent.transform());
        AddBox(bar, {1, 1, 1}, false);
        rig.Step();
        // One step is enough to report an overlap, so an empty log means the boxes are apart.
        EXPECT_EQ(!log.empty(), c.overlaps) << c.childPosition.x << " " << c.childPosition.z;
    }
}

TEST(BoxColliderTest, TakesTheMeshBoundsWhenAddedToAMeshObject) {
    struct Case {
        const char* what;
        MeshPtr mesh;
        bool addFilter, inactive, colliderFirst;
        Vector3 center, size;
    };
    // Quad(2, 5) starts at the origin, so its bounds are centered on {1, 0, 2.5} with no height.
    // The last three rows expect the default unit box, since no mesh is there when the collider is
    // added.
    const Case cases[] = {
        {"quad mesh", Mesh::Quad(2, 5), true, false, false, {1, 0, 2.5f}, {2, 0, 5}},
        {"box mesh, inactive object", Mesh::Box({3, 1, 0.5f}), true, true, false, {0, 0, 0}, {3, 1, 0.5f}},
        {"filter without a mesh", nullptr, true, false, false, {0, 0, 0}, {1, 1, 1}},
        {"no filter", Mesh::Quad(2, 5), false, false, false, {0, 0, 0}, {1, 1, 1}},
        {"filter added after the collider", Mesh::Quad(2, 5), true, false, true, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt;
        auto& o = rt.CreateObject("o");
        if (c.inactive) o.SetActive(false);
        // A null box marks that the collider is still to be added, after the filter and its mesh.
        // This order is what the test varies, because the size is taken at the moment of adding.
        BoxCollider* box = c.colliderFirst ? &o.AddComponent<BoxCollider>() : nullptr;
        if (c.addFilter) o.AddComponent<MeshFilter>().mesh = c.mesh;
        if (!box) box = &o.AddComponent<BoxCollider>();
        EXPECT_EQ(box->center, c.center);
        EXPECT_EQ(box->size, c.size);
    }
}

}  // namespace
