// Ray casts against the world: nearest hit, filters, misses, rays from inside, turned boxes.
#include <gtest/gtest.h>

#include "PhysicsRig.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

// Three unit boxes on the z axis at 3, 6 and 9 (layers 0, 1, 2); the one at 6 can be a trigger.
struct Row : PhysicsRig {
    BoxCollider* boxes[3];
    explicit Row(bool middleTrigger = false) {
        for (int i = 0; i < 3; ++i) {
            // Centres at 3, 6 and 9 with unit depth put the faces met along +z at 2.5, 5.5 and
            // 8.5; the expected distances below are measured from these.
            auto& o = Object("box" + std::to_string(i), {0, 0, 3.0f * float(i + 1)});
            // Layer equals index, so bit i of a layer mask selects box i: ~1 drops box 0 and 1 <<
            // 2 keeps just box 2.
            o.layer = i;
            boxes[i] = &AddBox(o, {1, 1, 1}, middleTrigger && i == 1);
        }
    }
};

const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

TEST(RaycastTest, NearestHitThroughTheFilters) {
    struct Case {
        const char* what;
        bool middleTrigger;
        Ray ray;
        float maxDistance;
        int layerMask;
        bool hitTriggers;
        int expected;  // box index, -1: no hit
        float distance;
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    // A box that holds the ray's origin is not reported: from z 3.2 the hit is box 1 at 5.5 - 3.2
    // = 2.3, and from 6.1 backwards it is box 0's far face at 6.1 - 3.5 = 2.6. The trigger cases
    // start at z 4, past box 0, so they choose between box 1 at 1.5 and box 2 at 4.5.
    const Case cases[] = {
        {"nearest", false, kAlongZ, inf, ~0, false, 0, 2.5f},
        {"from the far side", false, {{0, 0, 20}, {0, 0, -1}}, inf, ~0, false, 2, 10.5f},
        {"layer 0 masked out", false, kAlongZ, inf, ~1, false, 1, 5.5f},
        {"only layer 2", false, kAlongZ, inf, 1 << 2, false, 2, 8.5f},
        {"no layer", false, kAlongZ, inf, 0, false, -1, 0},
        {"trigger skipped", true, {{0, 0, 4}, {0, 0, 1}}, inf, ~0, false, 2, 4.5f},
        {"trigger asked for", true, {{0, 0, 4}, {0, 0, 1}}, inf, ~0, true, 1, 1.5f},
        {"too short", false, kAlongZ, 2.4f, ~0, false, -1, 0},
        {"just long enough", false, kAlongZ, 2.5f, ~0, false, 0, 2.5f},
        {"pointing away", false, {{0, 0, 0}, {0, 0, -1}}, inf, ~0, false, -1, 0},
        {"passing beside", false, {{0.6f, 0, 0}, {0, 0, 1}}, inf, ~0, false, -1, 0},
        {"unnormalised direction", false, {{0, 0, 0}, {0, 0, 7}}, inf, ~0, false, 0, 2.5f},
        {"zero direction", false, {{0, 0, 0}, {0, 0, 0}}, inf, ~0, false, -1, 0},
        {"from inside the first box", false, {{0, 0, 3.2f}, {0, 0, 1}}, inf, ~0, false, 1, 2.3f},
        {"from inside, backwards", false, {{0, 0, 6.1f}, {0, 0, -1}}, inf, ~0, false, 0, 2.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Row row(c.middleTrigger);
        auto hit = row.world.Raycast(c.ray, c.maxDistance, c.layerMask, c.hitTriggers);
        ASSERT_EQ(hit.has_value(), c.expected >= 0);
        // Expected misses end here, before the index -1 could reach boxes. A wrong hit or miss has
        // already ended the whole test at the assert above.
        if (!hit) continue;
        EXPECT_EQ(hit->collider, row.boxes[c.expected]);
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        // Distance counts world units whatever the direction's length: {0, 0, 7} still gives 2.5.
        // Each ray meets its face squarely, so the normal is the reversed direction.
        Vector3 dir = c.ray.direction.Normalized();
        EXPECT_TRUE(ApproximatelyEqual(hit->point, c.ray.origin + dir * c.distance));
        EXPECT_TRUE(ApproximatelyEqual(hit->normal, dir * -1.0f));
    }
}

TEST(RaycastTest, OnlyCollidersInTheWorldAndWhereTheyAreNow) {
    Row row;
    // Two ways out of the world, an inactive object and a disabled collider; both must work with
    // no physics step in between.
    row.boxes[0]->gameObject().SetActive(false);
    row.boxes[1]->SetEnabled(false);
    auto hit = row.world.Raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, row.boxes[2]);
    // Moved since the last step: the ray sees the new place.
    row.boxes[2]->transform().localPosition = {0, 0, 1};
    hit = row.world.Raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 0.5f, 1e-6f);
    row.rt.Destroy(&row.boxes[2]->gameObject());
    // No frame runs after Destroy, so the collider must be gone for queries at once.
    EXPECT_FALSE(row.world.Raycast(kAlongZ));
}

TEST(RaycastTest, TurnedAndScaledBox) {
    PhysicsRig rig;
    auto& parent = rig.Object("parent", {0, 0, 10});
    // The scale doubles the unit box to edge 2, so its half diagonal is sqrt(2) and the near
    // corner lies at about 8.586.
    parent.transform().localScale = {2, 2, 2};
    auto& o = rig.Object("diamond", {}, &parent.transform());
    o.transform().SetLocalEulerAngles({0, 45, 0});
    auto& box = AddBox(o, {1, 1, 1}, false);
    // The ray along z meets the diamond's corner at 10 - sqrt(2).
    auto hit = rig.world.Raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    EXPECT_NEAR(hit->distance, 10 - std::sqrt(2.0f), 1e-4f);
    // Off-centre by 0.5 in x: enters the face whose outward normal points to +x and -z.
    hit = rig.world.Raycast({{0.5f, 0, 0}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    // The faces slope at 45 degrees, so moving 0.5 sideways from the corner makes the ray travel
    // 0.5 further, to about 9.086.
    EXPECT_NEAR(hit->distance, 10 - std::sqrt(2.0f) + 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit->normal.x, std::sqrt(0.5f), 1e-4f);
    // The collider's own ray cast agrees.
    auto own = box.Raycast({{0.5f, 0, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(own->distance, hit->distance);
}

TEST(RaycastTest, ConvenienceUsesTheCurrentWorld) {
    {
        Row row;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
        EXPECT_EQ(hit.collider, row.boxes[0]);
        EXPECT_FALSE(Physics::Raycast(kAlongZ, 2.0f));
        EXPECT_TRUE(Physics::Raycast(kAlongZ, 100.0f, 1 << 1));
    }
    // The inner scope has destroyed the row and its world, so there must be no current world left,
    // and a cast without one reports a miss.
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    EXPECT_FALSE(Physics::Raycast(kAlongZ));
}

}  // namespace
