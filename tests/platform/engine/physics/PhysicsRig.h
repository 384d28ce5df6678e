#pragma once
// Shared pieces of the physics tests: a runtime with a world, trigger recorders and movers.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

// The physics step running now (1 for the first step of the runtime).
inline long CurrentStep() { return std::lround(Time::fixedTime / Time::fixedDeltaTime); }

struct TriggerRecord {
    long step;
    char kind;  // 'E'nter, 'S'tay, 'X' exit
    std::string self;
    std::string other;
    Collider* otherCollider;
    bool operator==(const TriggerRecord& o) const {
        return step == o.step && kind == o.kind && self == o.self && other == o.other;
    }
};

inline std::ostream& operator<<(std::ostream& os, const TriggerRecord& r) {
    return os << r.step << r.kind << ' ' << r.self << "<-" << r.other;
}

// Appends every trigger call it gets; `label` tells apart several recorders on one object.
class TriggerLog : public Component {
public:
    TriggerLog(std::vector<TriggerRecord>& out, std::string label = {}) : out_(&out), label_(std::move(label)) {}
    void OnTriggerEnter(Collider& other) override { Add('E', other); }
    void OnTriggerStay(Collider& other) override { Add('S', other); }
    void OnTriggerExit(Collider& other) override { Add('X', other); }

private:
    void Add(char kind, Collider& other) {
        out_->push_back({CurrentStep(), kind, label_.empty() ? name() : name() + "/" + label_, other.name(), &other});
    }
    std::vector<TriggerRecord>* out_;
    std::string label_;
};

// Moves its object from `start` at `velocity` units per second, set (not accumulated) each step.
class Mover : public Component {
public:
    Mover(Vector3 start, Vector3 velocity) : start_(start), velocity_(velocity) {}
    void Awake() override { transform().localPosition = start_; }
    void FixedUpdate() override {
        ++steps_;
        transform().localPosition = start_ + velocity_ * (Time::fixedDeltaTime * static_cast<float>(steps_));
    }

private:
    Vector3 start_, velocity_;
    int steps_ = 0;
};

inline BoxCollider& AddBox(SceneObject& o, Vector3 size, bool trigger, Vector3 center = {}) {
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    return box;
}

// A runtime with a physics world added; Step() runs exactly one physics step.
struct PhysicsRig {
    Runtime rt;
    PhysicsWorld world;
    PhysicsRig() { rt.AddSystem(&world); }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) rt.Frame(Time::fixedDeltaTime);
    }
    SceneObject& Object(std::string name, Vector3 position = {}, Transform* parent = nullptr) {
        auto& o = rt.CreateObject(std::move(name), parent);
        o.transform().localPosition = position;
        return o;
    }
};

}  // namespace physics_test
