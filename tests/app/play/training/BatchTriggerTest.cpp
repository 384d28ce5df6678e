// The batch trigger finds its own zone and the grid's visible zone (by tag) when it starts.
#include <gtest/gtest.h>

#include "app/play/BatchTrigger.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"

namespace {

// Builds a small scene by hand, runs one frame so the trigger starts, and compares the references
// it found by address. Every object, component and tag must be in place before that frame. The
// visible zone is created after the trigger, so the lookup cannot happen as early as AddComponent.
TEST(BatchTriggerTest, LooksUpItsZoneAndTheVisibleZoneWhenItStarts) {
    engine::Runtime rt;
    auto& self = rt.CreateObject("BatchTrigger");
    auto& own = self.AddComponent<engine::BoxCollider>();
    auto& trigger = self.AddComponent<BatchTrigger>();
    auto& visible = rt.CreateObject("VisibleZone");
    visible.tag = BatchTrigger::kVisibleZoneTag;
    auto& visibleCollider = visible.AddComponent<engine::BoxCollider>();
    rt.Frame(0.02);
    EXPECT_EQ(trigger.col.Get(), &own);
    EXPECT_EQ(trigger.parentVisibleZone.Get(), &visible);
    EXPECT_EQ(trigger.visibleZone.Get(), &visibleCollider);
}

TEST(BatchTriggerTest, NoTaggedZoneLeavesItEmpty) {
    engine::Runtime rt;
    auto& trigger = rt.CreateObject("BatchTrigger").AddComponent<BatchTrigger>();
    // The matching name must not be enough, since the lookup goes by tag. The trigger's own object
    // has no collider either, so col stays empty too.
    rt.CreateObject("VisibleZone").AddComponent<engine::BoxCollider>();  // untagged
    rt.Frame(0.02);
    EXPECT_FALSE(trigger.col);
    EXPECT_FALSE(trigger.parentVisibleZone);
    EXPECT_FALSE(trigger.visibleZone);
}

}  // namespace
