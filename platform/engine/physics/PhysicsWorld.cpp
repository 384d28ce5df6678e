#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"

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

// Colliders and their objects lie all over the heap; the step touches a few cache lines of each.
// Asking for them some proxies ahead hides most of the memory latency.
constexpr size_t kPrefetchAhead = 12;

// Every cache line of [p, p + bytes).
void PrefetchRange(const void* p, size_t bytes) {
    auto first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63);
    auto end = reinterpret_cast<uintptr_t>(p) + bytes;
    for (uintptr_t line = first; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// From the trigger flag to the end of a box collider.
constexpr size_t kColliderHotBytes = sizeof(BoxCollider) - sizeof(Component) - sizeof(void*) - sizeof(uint32_t);

Bounds LocalBoxOf(const Collider& c, bool isBox) {
    // Box colliders without a virtual call.
    return isBox ? static_cast<const BoxCollider&>(c).BoxCollider::LocalBox() : c.LocalBox();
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
    broadPhase_.NoteRemoval();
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
    // Ending the step reads each pair's colliders and objects (are they going?): ask for them now.
    for (const auto& [a, b] : candidates_) {
        Prefetch({a, b, 0, 0}, 0);
    }
    pairs_.EndStep([this](uint32_t slot, uint32_t serial) { return Alive(slot, serial); }, enters_, stays_,
                   exits_);
    Deliver(enters_, &Component::OnTriggerEnter);
    Deliver(stays_, &Component::OnTriggerStay);
    Deliver(exits_, &Component::OnTriggerExit);
}

void PhysicsWorld::RefreshBoxes() {
    // Reads, per collider, its trigger flag and box and its transform's local values: nothing
    // else, so the step stays cheap with tens of thousands of colliders.
    frames_.NewPass();
    spread_ = {};
    // Siblings follow each other in the slots: the last parent's frame is usually the next one's.
    const Transform* lastParent = nullptr;
    const TransformFrame* lastFrame = &frames_.Get(nullptr);
    const size_t n = proxies_.size();
    for (size_t slot = 0; slot < n; ++slot) {
        if (slot + kPrefetchAhead < n && proxies_[slot + kPrefetchAhead].collider) {
            const Proxy& ahead = proxies_[slot + kPrefetchAhead];
            // The trigger flag and the box, and the transform's locals and parent.
            PrefetchRange(&ahead.collider->isTrigger, kColliderHotBytes);
            PrefetchRange(&ahead.object->transform().localPosition, 56);
        }
        if (!(flags_[slot] & kProxyLive)) continue;
        const Proxy& p = proxies_[slot];
        const Collider& c = *p.collider;
        uint8_t f = kProxyLive | (c.isTrigger ? kProxyTrigger : 0);
        const Transform& t = p.object->transform();
        if (t.parent() != lastParent) {
            lastParent = t.parent();
            lastFrame = &frames_.Get(lastParent);
        }
        OrientedBox box = lastFrame->BoxOf(t, LocalBoxOf(c, c.shape_ == Collider::Shape::Box));
        Vector3 e = box.AabbExtents();
        ProxyBounds b{{box.center.x - e.x, box.center.y - e.y, box.center.z - e.z},
                      {box.center.x + e.x, box.center.y + e.y, box.center.z + e.z}};
        if (Unusable(b)) {
            // A non-finite transform: kept out of every pair, sorted to the end.
            constexpr float inf = std::numeric_limits<float>::infinity();
            b = {{inf, inf, inf}, {inf, inf, inf}};
            f |= kProxySkip;
        } else {
            spread_.Add(box.center.x, box.center.y, box.center.z);
        }
        boxes_[slot] = box;
        bounds_[slot] = b;
        flags_[slot] = f;
    }
}

void PhysicsWorld::FindOverlaps() {
    candidates_.clear();
    broadPhase_.FindPairs(bounds_, flags_, spread_, candidates_);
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

bool PhysicsWorld::DestroyPending(const Proxy& p) {
    return p.collider->destroyPending() || p.object->destroyPending();
}

// Still in the world, and not going at the end of the frame.
bool PhysicsWorld::Alive(uint32_t slot, uint32_t serial) const {
    if (slot >= proxies_.size() || proxies_[slot].serial != serial || (flags_[slot] & kProxySkip)) return false;
    return !DestroyPending(proxies_[slot]);
}

bool PhysicsWorld::Deliverable(uint32_t slot, uint32_t serial) const {
    if (slot >= proxies_.size() || proxies_[slot].serial != serial) return false;
    return !DestroyPending(proxies_[slot]);
}

void PhysicsWorld::Prefetch(const TriggerPair& e, int stage) const {
    // Ahead of a call: the colliders and objects first, then the objects' component lists, then
    // the components, each stage once the previous one has had time to arrive.
    for (uint32_t slot : {e.slotA, e.slotB}) {
        if (slot >= proxies_.size() || !proxies_[slot].collider) continue;
        const Proxy& p = proxies_[slot];
        const auto& components = p.object->Components();
        if (stage == 0) {
            PrefetchRange(p.collider, 64);
            PrefetchRange(p.object, sizeof(SceneObject));
        } else if (stage == 1) {
            PrefetchRange(components.data(), components.size() * sizeof(components[0]));
        } else {
            for (const auto& c : components) PrefetchRange(c.get(), 64);
        }
    }
}

void PhysicsWorld::Deliver(const std::vector<TriggerPair>& events, void (Component::*hook)(Collider&)) {
    for (size_t i = 0; i < events.size(); ++i) {
        if (i + 8 < events.size()) Prefetch(events[i + 8], 0);
        if (i + 4 < events.size()) Prefetch(events[i + 4], 1);
        if (i + 2 < events.size()) Prefetch(events[i + 2], 2);
        const TriggerPair& e = events[i];
        if (DeliverTo(e.slotA, e.serialA, e.slotB, e.serialB, hook))
            DeliverTo(e.slotB, e.serialB, e.slotA, e.serialA, hook);
    }
}

bool PhysicsWorld::DeliverTo(uint32_t self, uint32_t selfSerial, uint32_t other, uint32_t otherSerial,
                             void (Component::*hook)(Collider&)) {
    // Callbacks may add or destroy components and objects, or switch colliders off: both colliders
    // are checked before every call and after the last, and the object's component list is re-read
    // each time. False when the pair fell apart on the way.
    auto intact = [&] { return Deliverable(self, selfSerial) && Deliverable(other, otherSerial); };
    if (!intact()) return false;
    SceneObject* object = proxies_[self].object;
    const size_t count = object->Components().size();
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && !intact()) return false;
        const auto& components = object->Components();
        if (i >= components.size()) break;
        Component* c = components[i].get();
        if (!IsLive(*c) || c->destroyPending()) continue;
        (c->*hook)(*proxies_[other].collider);
    }
    return intact();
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
