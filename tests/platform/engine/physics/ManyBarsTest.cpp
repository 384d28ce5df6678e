// Thousands of bars under a moving board passing three zones, while bars are switched off and on,
// destroyed, made and moved far: after every step the pairs the calls describe must be exactly
// the overlapping pairs a brute-force test of every pair finds, and two runs must agree call for
// call, whether or not the board holds its bars as a collider group.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "PhysicsRig.h"
#include "engine/physics/ColliderGroup.h"

using namespace physics_test;

namespace {

struct Call {
    char kind;
    int self;
    int other;
    Collider* selfCollider;
    Collider* otherCollider;
};

class Recorder : public Component {
public:
    Recorder(int id, std::vector<Call>& out) : id(id), out_(&out) {}
    void OnTriggerEnter(Collider& o) override { Add('E', o); }
    void OnTriggerStay(Collider& o) override { Add('S', o); }
    void OnTriggerExit(Collider& o) override { Add('X', o); }
    int id;

private:
    void Add(char kind, Collider& o) {
        out_->push_back({kind, id, o.gameObject().GetComponent<Recorder>()->id, GetComponent<Collider>(), &o});
    }
    std::vector<Call>* out_;
};

using Pair = std::pair<Collider*, Collider*>;
Pair MakePair(Collider* a, Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; }

struct Scenario {
    float boardYaw;
    int bars;
    int steps;
};

class ManyBars {
public:
    ManyBars(const Scenario& s, bool grouped) : s_(s), grouped_(grouped), rng_(2024) {
        board_ = &rig_.Object("board");
        if (grouped) board_->AddComponent<ColliderGroup>();
        board_->transform().SetLocalEulerAngles({0, s.boardYaw, 0});
        board_->transform().localScale = {1, 1, 1.25f};
        board_->AddComponent<Mover>(Vector3{0, 0, 0}, Vector3{0, 0, -20});
        // The visible area, the hit line and the miss line.
        MakeZone({0, 0, 30}, {110, 4, 60});
        MakeZone({0, 0, 5}, {110, 4, 0.5f});
        MakeZone({0, 0, -2}, {110, 4, 1});
        for (int i = 0; i < s.bars; ++i) MakeBar();
    }

    // Runs the steps, checking each; returns every call made, in order.
    std::vector<std::tuple<int, char, int, int>> Run() {
        std::vector<std::tuple<int, char, int, int>> trace;
        for (int step = 1; step <= s_.steps; ++step) {
            Mutate();
            calls_.clear();
            rig_.Step();
            CheckCalls(step);
            CheckAgainstBruteForce(step);
            for (const Call& c : calls_) trace.emplace_back(step, c.kind, c.self, c.other);
            if (::testing::Test::HasFatalFailure()) break;
        }
        EXPECT_GT(enters_, 1000u) << "the scenario should keep the zones busy";
        EXPECT_GT(stays_, 20000u);
        return trace;
    }

private:
    void MakeZone(Vector3 at, Vector3 size) {
        auto& z = rig_.Object("zone", at);
        AddBox(z, size, true);
        z.AddComponent<Recorder>(nextId_++, calls_);
    }

    void MakeBar() {
        std::uniform_real_distribution<float> length(0.2f, 4), yaw(0, 30);
        auto& b = rig_.Object("bar", {}, &board_->transform());
        Place(b);
        if (rng_() % 10 == 0) b.transform().SetLocalEulerAngles({0, yaw(rng_), 0});
        AddBox(b, {0.8f, 0.5f, length(rng_)}, rng_() % 100 == 0);
        b.AddComponent<Recorder>(nextId_++, calls_);
        bars_.push_back(&b);
    }

    void Place(SceneObject& b) {
        std::uniform_real_distribution<float> lane(-44, 44), along(0, 400);
        // Ahead of the board's travel, so bars keep arriving at the zones.
        float travelled = 20.0f * Time::fixedDeltaTime * float(CurrentStep());
        b.transform().localPosition = {lane(rng_), 0, (along(rng_) + travelled) / 1.25f};
        if (auto* box = b.GetComponent<BoxCollider>(); box && grouped_) ColliderGroup::Refresh(*box);
    }

    // The game's kinds of change between steps; each one that takes a collider out of the world
    // ends its pairs silently, so they leave the expected set here.
    void Mutate() {
        for (int n = 0; n < 6; ++n) {
            SceneObject& b = *bars_[rng_() % bars_.size()];
            auto* box = b.GetComponent<BoxCollider>();
            switch (rng_() % 6) {
            case 0:
                if (b.activeSelf()) Forget(box);
                b.SetActive(!b.activeSelf());
                break;
            case 1:
                if (box->isActiveAndEnabled()) Forget(box);
                box->SetEnabled(!box->enabled());
                break;
            case 2:  // recycled: moved far ahead in one go
                Place(b);
                break;
            case 3: {
                Forget(box);
                rig_.rt.Destroy(&b);
                bars_.erase(std::find(bars_.begin(), bars_.end(), &b));
                MakeBar();
                break;
            }
            default:
                break;
            }
        }
    }

    void Forget(Collider* c) {
        for (auto it = tracked_.begin(); it != tracked_.end();)
            it = (it->first == c || it->second == c) ? tracked_.erase(it) : std::next(it);
    }

    void CheckCalls(int step) {
        std::map<std::pair<Pair, char>, int> sides;
        for (const Call& c : calls_) sides[{MakePair(c.selfCollider, c.otherCollider), c.kind}]++;
        std::set<Pair> before = tracked_;
        for (const auto& [key, count] : sides) {
            const auto& [pair, kind] = key;
            ASSERT_EQ(count, 2) << "step " << step << ": both sides hear each call once";
            if (kind == 'E') {
                ASSERT_TRUE(tracked_.insert(pair).second) << "step " << step << ": enter of a known pair";
                ++enters_;
            } else if (kind == 'S') {
                ASSERT_TRUE(before.count(pair)) << "step " << step << ": stay of an unknown pair";
                ++stays_;
            } else {
                ASSERT_EQ(tracked_.erase(pair), 1u) << "step " << step << ": exit of an unknown pair";
            }
        }
        for (const Pair& p : before) {
            bool wentOn = tracked_.count(p) > 0;
            ASSERT_TRUE(!wentOn || sides.count({p, 'S'})) << "step " << step << ": a pair that went on missed its stay";
        }
    }

    void CheckAgainstBruteForce(int step) {
        // Every trigger against every other collider. The bounds are those Overlap() starts with,
        // taken once here to skip most pairs quickly.
        struct Live {
            Collider* collider;
            OrientedBox box;
            Vector3 min, max;
        };
        std::vector<Live> triggers, all;
        for (BoxCollider* c : rig_.rt.FindObjectsOfType<BoxCollider>()) {
            if (!c->enabled()) continue;
            OrientedBox box = c->WorldBox();
            Vector3 e = box.AabbExtents();
            all.push_back({c, box, box.center - e, box.center + e});
            if (c->isTrigger) triggers.push_back(all.back());
        }
        std::set<Pair> expected;
        for (const Live& t : triggers)
            for (const Live& c : all) {
                if (c.collider == t.collider || t.min.x > c.max.x || c.min.x > t.max.x || t.min.z > c.max.z ||
                    c.min.z > t.max.z)
                    continue;
                if (OrientedBox::Overlap(t.box, c.box)) expected.insert(MakePair(t.collider, c.collider));
            }
        ASSERT_EQ(tracked_, expected) << "step " << step;
    }

    Scenario s_;
    bool grouped_;
    std::mt19937 rng_;
    PhysicsRig rig_;
    SceneObject* board_ = nullptr;
    std::vector<SceneObject*> bars_;
    std::vector<Call> calls_;
    std::set<Pair> tracked_;
    int nextId_ = 0;
    size_t enters_ = 0, stays_ = 0;
};

class ManyBarsTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ManyBarsTest, CallsMatchBruteForceAndRepeatExactly) {
    auto first = ManyBars(GetParam(), false).Run();
    if (HasFailure()) return;
    auto second = ManyBars(GetParam(), false).Run();
    EXPECT_TRUE(first == second) << "two runs of the same scene made different calls";
    auto grouped = ManyBars(GetParam(), true).Run();
    if (HasFailure()) return;
    EXPECT_TRUE(first == grouped) << "the collider group changed the calls";
}

INSTANTIATE_TEST_SUITE_P(Boards, ManyBarsTest,
                         ::testing::Values(Scenario{0, 2000, 300}, Scenario{7, 2000, 300}),
                         [](const auto& info) { return info.param.boardYaw == 0 ? "Straight" : "Turned"; });

}  // namespace
