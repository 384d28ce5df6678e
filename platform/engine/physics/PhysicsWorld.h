#pragma once
// The physics of a runtime: keeps the colliders, finds trigger overlaps each physics step and
// calls OnTriggerEnter / OnTriggerStay / OnTriggerExit on every component of both objects
// (disabled components included, as game engines do), and answers ray casts.
//
// A step: world boxes of all colliders (parent frames computed once per step), sort and sweep
// along one axis, an oriented-box test for the pairs that survive, then the calls: all enters,
// then all stays, then all exits, each in the order the pairs began; of a pair, the older
// collider's object hears first. A collider that leaves the world (disabled, object deactivated,
// or destroyed: from the Destroy call on) loses its pairs without exit calls; back again and still
// overlapping, it gets a fresh enter. Calls stop as soon as either side of a pair has left.
//
// Non-trigger colliders on the children of an object with a ColliderGroup are kept in the
// group's index instead of being refreshed every step: only those that can reach a trigger get
// their world box computed (the same way), so a step costs what is near the triggers, not what
// the scene holds.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/physics/FrameCache.h"
#include "engine/physics/GroupIndex.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SweepAndPrune.h"
#include "engine/physics/TriggerPairs.h"
#include "engine/render/Camera.h"

namespace engine {

class Collider;
class Component;

class PhysicsWorld : public RuntimeSystem {
public:
    // Becomes the current world and takes in the colliders already awake in the current runtime.
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The most recently created world that is still alive, or null.
    [[nodiscard]] static PhysicsWorld* Current();

    void PhysicsStep() override;
    void OnParentChanged(SceneObject& object) override;

    // Check every step that the members of collider groups kept their placement (and stop the
    // program naming the first that did not). On in debug builds.
    static inline bool checkGroups =
#ifdef NDEBUG
        false;
#else
        true;
#endif

    // The nearest collider the ray meets within maxDistance, among enabled colliders of active
    // objects whose layer is in layerMask; triggers only when hitTriggers. Boxes are taken from
    // the transforms as they are now. A ray that starts inside a box does not hit that box.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray,
                                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                                    int layerMask = ~0, bool hitTriggers = false) const;

    [[nodiscard]] size_t ColliderCount() const { return proxies_.size() - freeSlots_.size() - deadSlots_.size(); }
    [[nodiscard]] size_t TriggerPairCount() const { return pairs_.size(); }
    [[nodiscard]] bool Contains(const Collider& collider) const;
    // Colliders kept in collider groups.
    [[nodiscard]] size_t GroupedCount() const;

private:
    friend class Collider;
    friend class ColliderGroup;

    struct Proxy {
        Collider* collider = nullptr;
        SceneObject* object = nullptr;
        uint32_t serial = 0;  // 0: free slot
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // The collider's group membership (and, with `refresh`, its placement in the group) is
    // settled at the start of the next step.
    void Reconsider(Collider& collider, bool refresh = true);
    void ReconsiderChildren(Transform& parent, bool refresh);
    void ApplyPending();
    [[nodiscard]] GroupIndex* GroupFor(const Collider& collider);
    void AddLoose(uint32_t slot);
    void RemoveLoose(uint32_t slot);
    void CheckGroups() const;
    // The world box of one collider, written to boxes_, bounds_ and flags_.
    void RefreshSlot(uint32_t slot, const TransformFrame& parentFrame, bool spread);
    void RefreshBoxes();
    void FindGroupPairs();
    void RememberGroupedPairs();
    void ReleaseDeadSlots();
    void FindOverlaps();
    [[nodiscard]] static bool DestroyPending(const Proxy& p);
    [[nodiscard]] bool Alive(uint32_t slot, uint32_t serial) const;
    [[nodiscard]] bool Deliverable(uint32_t slot, uint32_t serial) const;
    void Prefetch(const TriggerPair& event, int stage) const;
    void Deliver(const std::vector<TriggerPair>& events, void (Component::*hook)(Collider&));
    bool DeliverTo(uint32_t self, uint32_t selfSerial, uint32_t other, uint32_t otherSerial,
                   void (Component::*hook)(Collider&));

    // By slot.
    std::vector<Proxy> proxies_;
    std::vector<OrientedBox> boxes_;
    std::vector<ProxyBounds> bounds_;
    std::vector<uint8_t> flags_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> deadSlots_;  // left since the last step; free once the broad phase dropped them
    std::vector<GroupIndex*> groupOf_;  // null: loose
    std::vector<uint32_t> looseIndex_;  // position in looseSlots_
    std::vector<uint32_t> stamp_;       // the pass that last computed the slot's box
    uint32_t nextSerial_ = 1;
    uint32_t pass_ = 0;

    struct Pending {
        uint32_t slot, serial;
        bool refresh;
    };
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<GroupIndex>> groups_;
    std::vector<uint32_t> looseSlots_;
    std::vector<uint32_t> looseTriggers_;  // this step's loose triggers with usable boxes
    std::vector<uint32_t> groupedInPairs_; // grouped slots of the pairs after the last step
    std::vector<uint32_t> found_;

    AxisSpread spread_;
    FrameCache frames_;
    mutable FrameCache queryFrames_;
    SweepAndPrune broadPhase_;
    TriggerPairs pairs_;
    std::vector<SweepAndPrune::SlotPair> candidates_;
    std::vector<TriggerPair> enters_, stays_, exits_;
    bool stepping_ = false;
};

}  // namespace engine
