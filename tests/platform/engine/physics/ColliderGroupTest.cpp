// Collider groups: members join and leave with their parent's group, and a member that moves on
// its parent without Refresh is caught when the world checks its groups.
#include <gtest/gtest.h>

#include "PhysicsRig.h"
#include "engine/physics/ColliderGroup.h"
#include "engine/physics/Physics.h"

using namespace physics_test;

namespace {

// A board without a collider of its own and a trigger zone spanning z 4.5 to 5.5, whose calls go
// to log. Tests add the group themselves, so they can hold it and switch it.
struct GroupRig : PhysicsRig {
    SceneObject& board = Object("board");
    SceneObject& zone = Object("zone", {0, 0, 5});
    std::vector<TriggerRecord> log;
    GroupRig() {
        AddBox(zone, {10, 1, 1}, true);
        zone.AddComponent<TriggerLog>(log);
    }
    // The position is local to the board. The board sits at the origin, so it is also the world
    // position unless a test turns the board.
    SceneObject& Bar(Vector3 at) {
        auto& b = Object("bar", at, &board.transform());
        AddBox(b, {1, 1, 1}, false);
        return b;
    }
};

TEST(ColliderGroup, MembersFollowTheGroupAndItsParent) {
    GroupRig r;
    auto& group = r.board.AddComponent<ColliderGroup>();
    auto& near = r.Bar({0, 0, 5});
    r.Bar({0, 0, 50});
    auto& trigger = r.Object("triggerBar", {0, 0, 5}, &r.board.transform());
    AddBox(trigger, {1, 1, 1}, true);
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 2u) << "triggers stay loose";
    EXPECT_EQ(r.world.TriggerPairCount(), 3u) << "zone-bar, zone-trigger bar, trigger bar-bar";

    // With the board at the origin, the bar stays at z 5 when detached, so the pair count must not
    // change.
    near.transform().SetParent(nullptr);  // leaves the group, still in the zone
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 1u);
    EXPECT_EQ(r.world.TriggerPairCount(), 3u);

    group.SetEnabled(false);
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 0u);
    // Only the far bar is gathered again: the near one is no longer a child and the trigger is not
    // grouped.
    group.SetEnabled(true);
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 1u);
    // Zone, two bars and trigger bar: leaving a group does not take a collider out of the world.
    EXPECT_EQ(r.world.ColliderCount(), 4u);
}

TEST(ColliderGroup, RefreshTakesAMoveAndAnUnannouncedMoveStops) {
    // Turns on the check that the death test below relies on.
    PhysicsWorld::checkGroups = true;
    GroupRig r;
    r.board.AddComponent<ColliderGroup>();
    auto& bar = r.Bar({0, 0, 50});
    r.Step();
    bar.transform().localPosition = {0, 0, 5};
    // Must follow the move, so that the group takes the new position; the bar then enters the zone
    // in the next step.
    ColliderGroup::Refresh(*bar.GetComponent<BoxCollider>());
    r.Step();
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].kind, 'E');

    bar.transform().localPosition = {0, 0, 50};
    // The step runs in a child process, so the abort does not end the test run.
    EXPECT_DEATH(r.Step(), "'bar' moved in its collider group without ColliderGroup::Refresh");
}

}  // namespace
namespace {
TEST(ColliderGroup, LeavingTheGroupKeepsOtherPairs) {
    GroupRig r;
    auto& group = r.board.AddComponent<ColliderGroup>();
    auto& key = r.Object("key", {1, 0, 5});
    AddBox(key, {0.5f, 0.5f, 0.5f}, false);
    // These bars start at z 10, beyond the zone's end at 5.5. Only the key, outside the group,
    // overlaps the zone.
    for (int i = 0; i < 300; ++i) r.Bar({0, 0, 10.0f + float(i)});
    r.Step(3);
    const size_t before = r.world.TriggerPairCount();
    group.SetEnabled(false);
    r.Step();
    EXPECT_EQ(r.world.TriggerPairCount(), before);
    // Disabling the group changes 300 members at once; an exit here would mean that the key's pair
    // was dropped along the way.
    for (auto& rec : r.log) if (rec.kind == 'X') ADD_FAILURE() << rec;
}
}
namespace {
// Ray casts see grouped colliders as any others: the same hits with the group on and off, for
// every layer mask, ties between equally near boxes included.
TEST(ColliderGroup, RayCastsHitWhatTheyHitWithoutTheGroup) {
    GroupRig r;
    auto& group = r.board.AddComponent<ColliderGroup>();
    // Turned, so the bars' boxes are not aligned with the world axes.
    r.board.transform().SetLocalEulerAngles({0, 10, 0});
    for (int i = 0; i < 40; ++i) {
        auto& b = r.Bar({float(i % 8) - 4, 0, float(i / 8) * 2});
        // Layers 0 to 2 match the masks 1, 2 and 4 below; the key on layer 8 is hit through 1 << 8
        // or ~0.
        b.layer = i % 3;
        if (i % 8 == 3) r.Bar({float(i % 8) - 4, 0, float(i / 8) * 2}).layer = i % 3;  // a twin in the same place
    }
    auto& key = r.Object("key", {0, 0, -3});
    key.layer = 8;
    AddBox(key, {20, 1, 1}, false);
    r.Step();
    // 40 bars and 5 twins make 45 members; the key has no parent and stays loose.
    ASSERT_GT(r.world.GroupedCount(), 40u);
    // Casts 41 rays for each of six masks. Misses are recorded as null, so both runs have entries
    // at the same places.
    auto casts = [&] {
        std::vector<std::pair<Collider*, float>> hits;
        for (int mask : {~0, 1, 2, 4, 1 << 8, 3})
            for (float x = -5; x <= 5; x += 0.25f) {
                RaycastHit hit;
                if (Physics::Raycast({{x, 5, -1}, {0, -1, 0.6f}}, hit, 100, mask)) hits.emplace_back(hit.collider, hit.distance);
                else hits.emplace_back(nullptr, 0);
            }
        return hits;
    };
    const auto grouped = casts();
    group.SetEnabled(false);
    r.Step();
    ASSERT_EQ(r.world.GroupedCount(), 0u);
    // Compared exactly, collider and distance, so a tie between twins must be settled the same way
    // too.
    EXPECT_TRUE(casts() == grouped);
    // Guards against two runs that agree only because nearly all rays miss.
    size_t hitCount = 0;
    for (const auto& h : grouped) hitCount += h.first != nullptr;
    EXPECT_GT(hitCount, 50u);
}
}
