// Colliders that leave the world mid-overlap (deactivated, destroyed, disabled) and callbacks
// that change the scene while the calls of a step are going out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PhysicsRig.h"

using namespace physics_test;

namespace {

std::vector<std::string> Compact(const std::vector<TriggerRecord>& log) {
    std::vector<std::string> out;
    for (const auto& r : log) out.push_back(std::to_string(r.step) + r.kind + " " + r.self + "<" + r.other);
    return out;
}

// A zone with a bar inside it; both record their calls.
struct Overlap : PhysicsRig {
    std::vector<TriggerRecord> log;
    SceneObject& zone = Object("zone");
    SceneObject& holder = Object("holder");
    SceneObject& bar = Object("bar", {}, &holder.transform());
    BoxCollider& zoneBox = AddBox(zone, {2, 2, 2}, true);
    BoxCollider& barBox = AddBox(bar, {1, 1, 1}, false);
    Overlap() {
        zone.AddComponent<TriggerLog>(log);
        bar.AddComponent<TriggerLog>(log);
    }
};

// How a bar leaves the world and how it comes back.
struct Leave {
    const char* what;
    std::function<void(Overlap&)> leave;
    std::function<void(Overlap&)> comeBack;  // null: it cannot
};

const Leave kLeaves[] = {
    {"deactivated", [](Overlap& o) { o.bar.SetActive(false); }, [](Overlap& o) { o.bar.SetActive(true); }},
    {"parent deactivated", [](Overlap& o) { o.holder.SetActive(false); },
     [](Overlap& o) { o.holder.SetActive(true); }},
    {"collider disabled", [](Overlap& o) { o.barBox.SetEnabled(false); },
     [](Overlap& o) { o.barBox.SetEnabled(true); }},
    {"zone collider disabled", [](Overlap& o) { o.zoneBox.SetEnabled(false); },
     [](Overlap& o) { o.zoneBox.SetEnabled(true); }},
    {"destroyed", [](Overlap& o) { o.rt.Destroy(&o.bar); }, nullptr},
    {"collider destroyed", [](Overlap& o) { o.rt.Destroy(&o.barBox); }, nullptr},
    {"parent destroyed", [](Overlap& o) { o.rt.Destroy(&o.holder); }, nullptr},
};

TEST(TriggerLifecycleTest, LeavingMidOverlapGivesNoExitAndComingBackGivesAFreshEnter) {
    for (const Leave& l : kLeaves) {
        SCOPED_TRACE(l.what);
        Overlap o;
        o.Step(2);
        l.leave(o);
        o.Step(3);
        EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar", "1E bar<zone", "2S zone<bar", "2S bar<zone"}));
        EXPECT_EQ(o.world.TriggerPairCount(), 0u);
        if (!l.comeBack) continue;
        o.log.clear();
        l.comeBack(o);
        o.Step(2);
        o.bar.transform().localPosition = {0, 0, 9};
        o.Step();
        // Which side hears first follows the colliders' age, which coming back changes: compare as sets.
        std::vector<std::string> got = Compact(o.log);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::string>{"6E bar<zone", "6E zone<bar", "7S bar<zone", "7S zone<bar",
                                                 "8X bar<zone", "8X zone<bar"}));
    }
}

TEST(TriggerLifecycleTest, OffAndOnAgainBetweenTwoStepsIsAFreshEnter) {
    Overlap o;
    o.Step();
    o.bar.SetActive(false);
    o.bar.SetActive(true);
    o.Step();
    EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar", "1E bar<zone", "2E zone<bar", "2E bar<zone"}));
}

TEST(TriggerLifecycleTest, DestroyedObjectIsOutForTheRestOfItsFrame) {
    // A frame of three physics steps: the bar destroyed in the first step's callbacks gets no call
    // in the other two, and the new bar made at the same time enters in the second.
    Overlap o;
    struct Destroyer : Component {
        std::function<void()> onEnter;
        void OnTriggerEnter(Collider&) override {
            if (onEnter) std::exchange(onEnter, nullptr)();
        }
    };
    auto& d = o.zone.AddComponent<Destroyer>();
    d.onEnter = [&] {
        o.rt.Destroy(&o.bar);
        auto& fresh = o.Object("fresh");
        AddBox(fresh, {1, 1, 1}, false);
        fresh.AddComponent<TriggerLog>(o.log);
    };
    o.rt.Frame(3 * Time::fixedDeltaTime + 1e-4);
    EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar", "2E zone<fresh", "2E fresh<zone",
                                                        "3S zone<fresh", "3S fresh<zone"}));
    EXPECT_EQ(o.rt.Find("bar"), nullptr);
}

TEST(TriggerLifecycleTest, CallbackDeactivatingTheOtherObject) {
    // A zone component turns the bar off on enter: the zone's components after it and the bar
    // get no call, and nobody gets an exit.
    Overlap o;
    struct Catcher : Component {
        void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
    };
    o.zone.AddComponent<Catcher>();
    o.zone.AddComponent<TriggerLog>(o.log, "late");
    o.Step(3);
    EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar"}));
    // Back on and still inside: a fresh enter, which turns it off again.
    o.bar.SetActive(true);
    o.Step();
    EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar", "4E zone<bar"}));
    EXPECT_FALSE(o.bar.activeSelf());
}

TEST(TriggerLifecycleTest, ComponentDestroyedEarlierInTheStepIsNotCalled) {
    Overlap o;
    struct Killer : Component {
        Component* victim = nullptr;
        void OnTriggerEnter(Collider&) override { Runtime::Current().Destroy(victim); }
    };
    // The killer comes before the victim on the bar, so the victim's enter is skipped; the rest of
    // both objects goes on as before.
    auto& killer = o.bar.AddComponent<Killer>();
    auto& victim = o.bar.AddComponent<TriggerLog>(o.log, "victim");
    killer.victim = &victim;
    o.Step(2);
    EXPECT_EQ(Compact(o.log), (std::vector<std::string>{"1E zone<bar", "1E bar<zone", "2S zone<bar", "2S bar<zone"}));
}

TEST(TriggerLifecycleTest, CallbacksAddingCollidersAndComponents) {
    Overlap o;
    struct Spawner : Component {
        std::vector<TriggerRecord>* log = nullptr;
        int spawned = 0;
        void OnTriggerEnter(Collider&) override {
            // Enough new colliders to move the world's arrays while the calls go out.
            for (int i = 0; i < 64; ++i) {
                auto& s = Runtime::Current().CreateObject("spawn" + std::to_string(spawned++));
                AddBox(s, {0.1f, 0.1f, 0.1f}, false);
            }
            gameObject().AddComponent<TriggerLog>(*log, "added");
        }
    };
    auto& spawner = o.zone.AddComponent<Spawner>();
    spawner.log = &o.log;
    o.Step();
    EXPECT_EQ(o.world.ColliderCount(), 2u + 64u);
    o.Step();
    // The spawned boxes sit in the zone: 64 enters on each side, after the zone's spawner ran again
    // for each of them (64 * 64 more, entering in the step after).
    size_t enters = 0;
    for (const auto& r : o.log)
        if (r.kind == 'E' && r.step == 2 && r.self == "zone") ++enters;
    EXPECT_EQ(enters, 64u);
    EXPECT_EQ(o.world.ColliderCount(), 2u + 64u + 64u * 64u);
}

TEST(TriggerLifecycleTest, CallbackReplacingTheSceneStopsTheRemainingCalls) {
    // Loading a scene at once frees every object of the old one in the middle of the calls.
    PhysicsRig rig;
    std::vector<TriggerRecord> log;
    rig.rt.RegisterScene("next", nullptr);
    struct Loader : Component {
        void OnTriggerEnter(Collider&) override { Runtime::Current().LoadSceneImmediate("next"); }
    };
    auto& zone = rig.Object("zone");
    AddBox(zone, {10, 10, 10}, true);
    zone.AddComponent<TriggerLog>(log);
    zone.AddComponent<Loader>();
    for (int i = 0; i < 20; ++i) {
        auto& bar = rig.Object("bar" + std::to_string(i), {float(i) * 0.1f, 0, 0});
        AddBox(bar, {1, 1, 1}, false);
        bar.AddComponent<TriggerLog>(log);
    }
    rig.Step(2);
    EXPECT_EQ(Compact(log), (std::vector<std::string>{"1E zone<bar0"}));
    EXPECT_EQ(rig.world.ColliderCount(), 0u);
    EXPECT_EQ(rig.rt.ObjectCount(), 0u);
}

TEST(TriggerLifecycleTest, WorldMadeAfterTheCollidersFindsThem) {
    Runtime rt;
    std::vector<TriggerRecord> log;
    auto& zone = rt.CreateObject("zone");
    AddBox(zone, {2, 2, 2}, true);
    zone.AddComponent<TriggerLog>(log);
    auto& off = rt.CreateObject("off");
    AddBox(off, {1, 1, 1}, false).SetEnabled(false);
    auto& bar = rt.CreateObject("bar");
    AddBox(bar, {1, 1, 1}, false);
    PhysicsWorld world;
    rt.AddSystem(&world);
    EXPECT_EQ(world.ColliderCount(), 2u);
    rt.Frame(Time::fixedDeltaTime);
    EXPECT_EQ(Compact(log), (std::vector<std::string>{"1E zone<bar"}));
}

}  // namespace
