#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

std::vector<PhysicsWorld*>& LiveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

bool Unusable(const ProxyBounds& b) {
    for (int k = 0; k < 3; ++k)
        if (std::isnan(b.min[k]) || std::isnan(b.max[k])) return true;
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    LiveWorlds().push_back(this);
    if (Runtime* rt = Runtime::CurrentOrNull())
        for (Collider* c : rt->FindObjectsOfType<Collider>())
            if (c->isActiveAndEnabled() && !c->world_) Register(*c);
}

PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : proxies_)
        if (p.collider) p.collider->world_ = nullptr;
    std::erase(LiveWorlds(), this);
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->RemoveSystem(this);
}

PhysicsWorld* PhysicsWorld::Current() {
    auto& worlds = LiveWorlds();
    return worlds.empty() ? nullptr : worlds.back();
}

bool PhysicsWorld::Contains(const Collider& collider) const { return collider.world_ == this; }

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_ == this) return;
    if (collider.world_) collider.world_->Unregister(collider);
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(proxies_.size());
        proxies_.emplace_back();
        boxes_.emplace_back();
        bounds_.emplace_back();
        flags_.push_back(0);
    }
    proxies_[slot] = {&collider, &collider.gameObject(), nextSerial_};
    if (++nextSerial_ == 0) nextSerial_ = 1;
    flags_[slot] = kProxyLive | (collider.isTrigger ? kProxyTrigger : 0);
    collider.world_ = this;
    collider.slot_ = slot;
    broadPhase_.Add(slot);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    uint32_t slot = collider.slot_;
    proxies_[slot] = {};
    flags_[slot] = 0;
    deadSlots_.push_back(slot);
    collider.world_ = nullptr;
}

void PhysicsWorld::PhysicsStep() {
    if (stepping_) return;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{stepping_ = true};

    RefreshBoxes();
    FindOverlaps();
    pairs_.EndStep([this](uint32_t slot, uint32_t serial) { return Alive(slot, serial); }, enters_, stays_,
                   exits_);
    Deliver(enters_, &Component::OnTriggerEnter);
    Deliver(stays_, &Component::OnTriggerStay);
    Deliver(exits_, &Component::OnTriggerExit);
}

void PhysicsWorld::RefreshBoxes() {
    frames_.NewPass();
    for (size_t slot = 0; slot < proxies_.size(); ++slot) {
        if (!(flags_[slot] & kProxyLive)) continue;
        const Proxy& p = proxies_[slot];
        const Collider& c = *p.collider;
        uint8_t f = kProxyLive | (c.isTrigger ? kProxyTrigger : 0);
        // Going at the end of the frame: out of every pair from now on.
        if (c.destroyPending() || p.object->destroyPending()) {
            flags_[slot] = f | kProxySkip;
            continue;
        }
        const Transform& t = p.object->transform();
        OrientedBox box = frames_.Get(t.parent()).BoxOf(t, c.LocalBox());
        Vector3 e = box.AabbExtents();
        ProxyBounds b{{box.center.x - e.x, box.center.y - e.y, box.center.z - e.z},
                      {box.center.x + e.x, box.center.y + e.y, box.center.z + e.z}};
        if (Unusable(b)) {
            // A non-finite transform: kept out of every pair, sorted to the end.
            constexpr float inf = std::numeric_limits<float>::infinity();
            b = {{inf, inf, inf}, {inf, inf, inf}};
            f |= kProxySkip;
        }
        boxes_[slot] = box;
        bounds_[slot] = b;
        flags_[slot] = f;
    }
}

void PhysicsWorld::FindOverlaps() {
    candidates_.clear();
    broadPhase_.FindPairs(bounds_, flags_, candidates_);
    ReleaseDeadSlots();
    for (auto [a, b] : candidates_) {
        const Proxy& pa = proxies_[a];
        const Proxy& pb = proxies_[b];
        if (pa.object == pb.object) continue;  // colliders of one object never pair
        const OrientedBox& ba = boxes_[a];
        const OrientedBox& bb = boxes_[b];
        // Overlapping bounds of two axis-aligned boxes are an overlap of the boxes.
        if (!(ba.axisAligned && bb.axisAligned) && !OrientedBox::SeparatingAxisOverlap(ba, bb)) continue;
        if (pa.serial < pb.serial)
            pairs_.Touch({a, b, pa.serial, pb.serial});
        else
            pairs_.Touch({b, a, pb.serial, pa.serial});
    }
}

void PhysicsWorld::ReleaseDeadSlots() {
    // The broad phase has just dropped them: the slots can be handed out again.
    freeSlots_.insert(freeSlots_.end(), deadSlots_.begin(), deadSlots_.end());
    deadSlots_.clear();
}

bool PhysicsWorld::Alive(uint32_t slot, uint32_t serial) const {
    return slot < proxies_.size() && proxies_[slot].serial == serial && !(flags_[slot] & kProxySkip);
}

bool PhysicsWorld::Deliverable(uint32_t slot, uint32_t serial) const {
    if (slot >= proxies_.size() || proxies_[slot].serial != serial) return false;
    const Proxy& p = proxies_[slot];
    return !p.collider->destroyPending() && !p.object->destroyPending();
}

void PhysicsWorld::Deliver(const std::vector<TriggerPair>& events, void (Component::*hook)(Collider&)) {
    for (const TriggerPair& e : events) {
        if (!Deliverable(e.slotA, e.serialA) || !Deliverable(e.slotB, e.serialB)) continue;
        if (DeliverTo(e.slotA, e.serialA, e.slotB, e.serialB, hook))
            DeliverTo(e.slotB, e.serialB, e.slotA, e.serialA, hook);
    }
}

bool PhysicsWorld::DeliverTo(uint32_t self, uint32_t selfSerial, uint32_t other, uint32_t otherSerial,
                             void (Component::*hook)(Collider&)) {
    // Callbacks may add or destroy components and objects, or switch colliders off: both colliders
    // are checked before every call, and the object's component list is re-read each time.
    SceneObject* object = proxies_[self].object;
    const size_t count = object->Components().size();
    for (size_t i = 0; i < count; ++i) {
        if (!Deliverable(self, selfSerial) || !Deliverable(other, otherSerial)) return false;
        const auto& components = object->Components();
        if (i >= components.size()) break;
        Component* c = components[i].get();
        if (!IsLive(*c) || c->destroyPending()) continue;
        (c->*hook)(*proxies_[other].collider);
    }
    return true;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                                bool hitTriggers) const {
    Ray unit{ray.origin, ray.direction.Normalized()};
    if (unit.direction == Vector3::Zero() || !(maxDistance >= 0)) return std::nullopt;
    queryFrames_.NewPass();
    std::optional<RaycastHit> best;
    float limit = maxDistance;
    for (size_t slot = 0; slot < proxies_.size(); ++slot) {
        if (!(flags_[slot] & kProxyLive)) continue;
        const Proxy& p = proxies_[slot];
        const Collider& c = *p.collider;
        if (c.isTrigger && !hitTriggers) continue;
        int layer = p.object->layer;
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) continue;
        if (c.destroyPending() || p.object->destroyPending()) continue;
        const Transform& t = p.object->transform();
        OrientedBox box = queryFrames_.Get(t.parent()).BoxOf(t, c.LocalBox());
        auto entry = box.Raycast(unit, limit);
        if (!entry || (best && entry->distance >= best->distance)) continue;
        best = RaycastHit{p.collider, unit.GetPoint(entry->distance), entry->distance, entry->normal};
        limit = entry->distance;
    }
    return best;
}

}  // namespace engine
