// Collider groups: members join and leave with their parent's group, and a member that moves on
// its parent without Refresh is caught when the world checks its groups.
#include <gtest/gtest.h>

#include "PhysicsRig.h"
#include "engine/physics/ColliderGroup.h"

using namespace physics_test;

namespace {

struct GroupRig : PhysicsRig {
    SceneObject& board = Object("board");
    SceneObject& zone = Object("zone", {0, 0, 5});
    std::vector<TriggerRecord> log;
    GroupRig() {
        AddBox(zone, {10, 1, 1}, true);
        zone.AddComponent<TriggerLog>(log);
    }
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

    near.transform().SetParent(nullptr);  // leaves the group, still in the zone
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 1u);
    EXPECT_EQ(r.world.TriggerPairCount(), 3u);

    group.SetEnabled(false);
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 0u);
    group.SetEnabled(true);
    r.Step();
    EXPECT_EQ(r.world.GroupedCount(), 1u);
    EXPECT_EQ(r.world.ColliderCount(), 4u);
}

TEST(ColliderGroup, RefreshTakesAMoveAndAnUnannouncedMoveStops) {
    PhysicsWorld::checkGroups = true;
    GroupRig r;
    r.board.AddComponent<ColliderGroup>();
    auto& bar = r.Bar({0, 0, 50});
    r.Step();
    bar.transform().localPosition = {0, 0, 5};
    ColliderGroup::Refresh(*bar.GetComponent<BoxCollider>());
    r.Step();
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].kind, 'E');

    bar.transform().localPosition = {0, 0, 50};
    EXPECT_DEATH(r.Step(), "'bar' moved in its collider group without ColliderGroup::Refresh");
}

}  // namespace
namespace {
TEST(ColliderGroup, LeavingTheGroupKeepsOtherPairs) {
    GroupRig r;
    auto& group = r.board.AddComponent<ColliderGroup>();
    auto& key = r.Object("key", {1, 0, 5});
    AddBox(key, {0.5f, 0.5f, 0.5f}, false);
    for (int i = 0; i < 300; ++i) r.Bar({0, 0, 10.0f + float(i)});
    r.Step(3);
    const size_t before = r.world.TriggerPairCount();
    group.SetEnabled(false);
    r.Step();
    EXPECT_EQ(r.world.TriggerPairCount(), before);
    for (auto& rec : r.log) if (rec.kind == 'X') ADD_FAILURE() << rec;
}
}
