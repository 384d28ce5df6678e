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
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/RuntimeSystem.h"
#include "engine/physics/FrameCache.h"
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

    // The nearest collider the ray meets within maxDistance, among enabled colliders of active
    // objects whose layer is in layerMask; triggers only when hitTriggers. Boxes are taken from
    // the transforms as they are now. A ray that starts inside a box does not hit that box.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray,
                                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                                    int layerMask = ~0, bool hitTriggers = false) const;

    [[nodiscard]] size_t ColliderCount() const { return proxies_.size() - freeSlots_.size() - deadSlots_.size(); }
    [[nodiscard]] size_t TriggerPairCount() const { return pairs_.size(); }
    [[nodiscard]] bool Contains(const Collider& collider) const;

private:
    friend class Collider;

    struct Proxy {
        Collider* collider = nullptr;
        SceneObject* object = nullptr;
        uint32_t serial = 0;  // 0: free slot
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void RefreshBoxes();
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
    uint32_t nextSerial_ = 1;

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
