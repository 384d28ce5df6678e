// Enter, stay and exit of bars passing trigger zones: exact steps, delivery to every component,
// the pairs that give no calls, and the boxes that decide them.
#include <gtest/gtest.h>

#include <set>

#include "PhysicsRig.h"

using namespace physics_test;

namespace {

// Steps (1-based) at which `who` got calls of `kind` from `other`.
std::vector<long> StepsOf(const std::vector<TriggerRecord>& log, const std::string& who, char kind,
                          const std::string& other) {
    std::vector<long> steps;
    for (const auto& r : log)
        if (r.self == who && r.kind == kind && r.other == other) steps.push_back(r.step);
    return steps;
}

struct Passage {
    float barLength;
    float speed;      // units per second along +z; the bar's centre starts at z = 0
    float zoneDepth;  // the zone is centred on z = zoneZ
    float zoneZ;
    long enterStep;  // -1: never overlaps
    long exitStep;
};

void PrintTo(const Passage& p, std::ostream* os) {
    *os << "bar " << p.barLength << " at " << p.speed << "/s through zone " << p.zoneDepth << " at z " << p.zoneZ;
}

// Step k sees the bar centred on z = speed * 0.02 * k; touching counts as overlapping.
const Passage kPassages[] = {
    {1.0f, 10.0f, 0.5f, 5.0f, 22, 29},    // front reaches 4.75 at z 4.25 (k 21.25); back leaves 5.25 at k 28.75
    {0.2f, 50.0f, 0.1f, 5.0f, 5, 6},      // one step inside, no stay
    {0.2f, 50.0f, 0.1f, 5.5f, -1, -1},    // passes the zone between two steps
    {3.0f, 2.4f, 1.0f, 5.0f, 63, 146},    // long, slow bar: many stays
    {0.5f, 7.0f, 2.0f, 5.0f, 27, 45},     // bar shorter than the zone
    {1.0f, 100.0f, 0.5f, 5.9f, 3, 4},     // 2 units a step: only step 3 (5.5 to 6.5) overlaps
};

class PassageTest : public ::testing::TestWithParam<Passage> {};

TEST_P(PassageTest, EntersOnFirstOverlappingStepAndExitsOnFirstFreeStep) {
    const Passage p = GetParam();
    PhysicsRig rig;
    std::vector<TriggerRecord> log;
    auto& zone = rig.Object("zone", {0, 0, p.zoneZ});
    AddBox(zone, {4, 1, p.zoneDepth}, true);
    zone.AddComponent<TriggerLog>(log);
    auto& bar = rig.Object("bar");
    AddBox(bar, {1, 0.5f, p.barLength}, false);
    bar.AddComponent<TriggerLog>(log);
    bar.AddComponent<Mover>(Vector3{0, 0, 0}, Vector3{0, 0, p.speed});

    const long steps = p.exitStep > 0 ? p.exitStep + 20 : 400;
    rig.Step(static_cast<int>(steps));

    for (const std::string& who : {std::string("zone"), std::string("bar")}) {
        const std::string other = who == "zone" ? "bar" : "zone";
        std::vector<long> enters = StepsOf(log, who, 'E', other), stays = StepsOf(log, who, 'S', other),
                          exits = StepsOf(log, who, 'X', other);
        if (p.enterStep < 0) {
            EXPECT_TRUE(enters.empty() && stays.empty() && exits.empty()) << who;
            continue;
        }
        EXPECT_EQ(enters, std::vector<long>{p.enterStep}) << who;
        std::vector<long> expectedStays;
        for (long k = p.enterStep + 1; k < p.exitStep; ++k) expectedStays.push_back(k);
        EXPECT_EQ(stays, expectedStays) << who;
        EXPECT_EQ(exits, std::vector<long>{p.exitStep}) << who;
    }
    EXPECT_EQ(rig.world.TriggerPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BarThroughZone, PassageTest, ::testing::ValuesIn(kPassages));

TEST(TriggerDeliveryTest, EveryComponentOfBothObjectsIncludingDisabledOnes) {
    PhysicsRig rig;
    std::vector<TriggerRecord> log;
    auto& zone = rig.Object("zone");
    auto& zoneBox = AddBox(zone, {2, 2, 2}, true);
    zone.AddComponent<TriggerLog>(log, "a");
    auto& bar = rig.Object("bar", {0, 0, 5});
    auto& barBox = AddBox(bar, {1, 1, 1}, false);
    bar.AddComponent<TriggerLog>(log, "a");
    bar.AddComponent<TriggerLog>(log, "b").SetEnabled(false);
    bar.AddComponent<TriggerLog>(log, "c");

    rig.Step();
    EXPECT_TRUE(log.empty());
    bar.transform().localPosition = {0, 0, 1.2f};
    rig.Step();
    bar.transform().localPosition = {0, 0, 5};
    rig.Step();

    const std::vector<TriggerRecord> expected = {
        {2, 'E', "zone/a", "bar", nullptr}, {2, 'E', "bar/a", "zone", nullptr}, {2, 'E', "bar/b", "zone", nullptr},
        {2, 'E', "bar/c", "zone", nullptr}, {3, 'X', "zone/a", "bar", nullptr}, {3, 'X', "bar/a", "zone", nullptr},
        {3, 'X', "bar/b", "zone", nullptr}, {3, 'X', "bar/c", "zone", nullptr}};
    EXPECT_EQ(log, expected);
    for (const auto& r : log) EXPECT_EQ(r.otherCollider, r.other == "bar" ? static_cast<Collider*>(&barBox) : &zoneBox);
}

TEST(TriggerDeliveryTest, EventsOfOneStepComeEntersThenStaysThenExitsInPairOrder) {
    PhysicsRig rig;
    std::vector<TriggerRecord> log;
    auto& zone = rig.Object("zone");
    AddBox(zone, {10, 1, 1}, true);
    zone.AddComponent<TriggerLog>(log);
    std::vector<SceneObject*> bars;
    for (int i = 0; i < 4; ++i) {
        auto& bar = rig.Object("bar" + std::to_string(i), {float(i) * 2 - 3, 0, 10});
        AddBox(bar, {1, 1, 1}, false);
        bars.push_back(&bar);
    }
    // bar2 and bar0 enter (in that order), then bar0 stays while bar2 leaves and bar3 and bar1 enter.
    bars[2]->transform().localPosition.z = 0;
    rig.Step();
    bars[0]->transform().localPosition.z = 0;
    rig.Step();
    bars[2]->transform().localPosition.z = 10;
    bars[3]->transform().localPosition.z = 0;
    bars[1]->transform().localPosition.z = 0;
    rig.Step();

    std::vector<std::string> got;
    for (const auto& r : log) got.push_back(std::to_string(r.step) + r.kind + r.other);
    EXPECT_EQ(got, (std::vector<std::string>{"1Ebar2", "2Ebar0", "2Sbar2", "3Ebar1", "3Ebar3", "3Sbar0", "3Xbar2"}));
}

TEST(TriggerPairingTest, PairsNeedATriggerAndTwoObjects) {
    PhysicsRig rig;
    std::vector<TriggerRecord> log;
    auto make = [&](const char* name, bool trigger, Transform* parent = nullptr) -> SceneObject& {
        auto& o = rig.Object(name, {}, parent);
        AddBox(o, {1, 1, 1}, trigger);
        o.AddComponent<TriggerLog>(log);
        return o;
    };
    make("solidA", false);
    make("solidB", false);
    auto& both = make("both", false);
    AddBox(both, {2, 2, 2}, true);  // a trigger on the same object as a solid box: never paired with it
    auto& parent = make("parent", true);
    make("child", false, &parent.transform());
    rig.Step();

    std::set<std::pair<std::string, std::string>> pairs;
    for (const auto& r : log) {
        EXPECT_EQ(r.kind, 'E');
        pairs.insert({r.self, r.other});
    }
    // Every pair with a trigger on one side, the parent's trigger with its child's box included;
    // no solid-solid pair and nothing between the two boxes of "both".
    std::set<std::pair<std::string, std::string>> expected;
    const char* solids[] = {"solidA", "solidB", "child"};
    for (const char* s : solids) {
        for (const char* t : {"both", "parent"}) {
            expected.insert({s, t});
            expected.insert({t, s});
        }
    }
    expected.insert({"both", "parent"});
    expected.insert({"parent", "both"});
    EXPECT_EQ(pairs, expected);
}

TEST(TriggerPairingTest, OrientedBoxesWhoseBoundsOverlapButNotTheBoxesGiveNothing) {
    struct Case {
        float barYaw;
        Vector3 barPosition;
        bool overlaps;
    };
    // The zone is a unit cube turned 45 degrees about y: a diamond reaching 0.707 along x and z.
    const Case cases[] = {
        {0, {1.0f, 0, 1.0f}, false},   // nearest corner (0.5, 0.5) lies outside the diamond
        {0, {0.8f, 0, 0.8f}, true},    // nearest corner (0.3, 0.3) lies inside
        {45, {0.778f, 0, 0.778f}, false},  // parallel faces 0.1 apart
        {45, {0.636f, 0, 0.636f}, true},   // parallel faces 0.1 into each other
        {30, {1.0f, 0, 1.0f}, false},
    };
    for (const Case& c : cases) {
        PhysicsRig rig;
        std::vector<TriggerRecord> log;
        auto& zone = rig.Object("zone");
        zone.transform().SetLocalEulerAngles({0, 45, 0});
        AddBox(zone, {1, 1, 1}, true);
        zone.AddComponent<TriggerLog>(log);
        auto& bar = rig.Object("bar", c.barPosition);
        bar.transform().SetLocalEulerAngles({0, c.barYaw, 0});
        auto& box = AddBox(bar, {1, 1, 1}, false);
        rig.Step();
        Bounds a = zone.GetComponent<BoxCollider>()->bounds(), b = box.bounds();
        EXPECT_TRUE(a.min().x <= b.max().x && b.min().x <= a.max().x && a.min().z <= b.max().z &&
                    b.min().z <= a.max().z)
            << "the bounds overlap in every case";
        EXPECT_EQ(log.size(), c.overlaps ? 1u : 0u) << c.barYaw << " " << c.barPosition.x;
    }
}

}  // namespace
