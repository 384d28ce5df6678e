#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderGroup.h"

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
        groupOf_.push_back(nullptr);
        looseIndex_.push_back(0);
        stamp_.push_back(0);
    }
    proxies_[slot] = {&collider, &collider.gameObject(), nextSerial_};
    if (++nextSerial_ == 0) nextSerial_ = 1;
    flags_[slot] = kProxyLive | (collider.isTrigger ? kProxyTrigger : 0);
    collider.world_ = this;
    collider.slot_ = slot;
    broadPhase_.Add(slot);
    AddLoose(slot);
    pending_.push_back({slot, proxies_[slot].serial, false});
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    uint32_t slot = collider.slot_;
    if (GroupIndex* g = groupOf_[slot]) {
        g->Remove(slot);
        groupOf_[slot] = nullptr;
    } else {
        RemoveLoose(slot);
    }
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

    ApplyPending();
    if (checkGroups) CheckGroups();
    RefreshBoxes();
    FindOverlaps();
    // Ending the step reads each pair's colliders and objects (are they going?): ask for them now.
    for (const auto& [a, b] : candidates_) {
        Prefetch({a, b, 0, 0}, 0);
    }
    pairs_.EndStep([this](uint32_t slot, uint32_t serial) { return Alive(slot, serial); }, enters_, stays_,
                   exits_);
    RememberGroupedPairs();
    Deliver(enters_, &Component::OnTriggerEnter);
    Deliver(stays_, &Component::OnTriggerStay);
    Deliver(exits_, &Component::OnTriggerExit);
}

void PhysicsWorld::RefreshSlot(uint32_t slot, const TransformFrame& parentFrame, bool spread) {
    const Proxy& p = proxies_[slot];
    const Collider& c = *p.collider;
    uint8_t f = kProxyLive | (c.isTrigger ? kProxyTrigger : 0) | (flags_[slot] & kProxyGrouped);
    const Transform& t = p.object->transform();
    OrientedBox box = parentFrame.BoxOf(t, LocalBoxOf(c, c.shape_ == Collider::Shape::Box));
    Vector3 e = box.AabbExtents();
    ProxyBounds b{{box.center.x - e.x, box.center.y - e.y, box.center.z - e.z},
                  {box.center.x + e.x, box.center.y + e.y, box.center.z + e.z}};
    if (Unusable(b)) {
        // A non-finite transform: kept out of every pair, sorted to the end.
        constexpr float inf = std::numeric_limits<float>::infinity();
        b = {{inf, inf, inf}, {inf, inf, inf}};
        f |= kProxySkip;
    } else if (spread) {
        spread_.Add(box.center.x, box.center.y, box.center.z);
    }
    boxes_[slot] = box;
    bounds_[slot] = b;
    flags_[slot] = f;
    stamp_[slot] = pass_;
}

void PhysicsWorld::RefreshBoxes() {
    // Reads, per loose collider, its trigger flag and box and its transform's local values:
    // nothing else, so the step stays cheap with tens of thousands of colliders.
    frames_.NewPass();
    ++pass_;
    spread_ = {};
    looseTriggers_.clear();
    // Siblings follow each other in the slots: the last parent's frame is usually the next one's.
    const Transform* lastParent = nullptr;
    const TransformFrame* lastFrame = &frames_.Get(nullptr);
    const size_t n = looseSlots_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n) {
            const Proxy& ahead = proxies_[looseSlots_[i + kPrefetchAhead]];
            // The trigger flag and the box, and the transform's locals and parent.
            PrefetchRange(&ahead.collider->isTrigger, kColliderHotBytes);
            PrefetchRange(&ahead.object->transform().localPosition, 56);
        }
        const uint32_t slot = looseSlots_[i];
        const Transform& t = proxies_[slot].object->transform();
        if (t.parent() != lastParent) {
            lastParent = t.parent();
            lastFrame = &frames_.Get(lastParent);
        }
        RefreshSlot(slot, *lastFrame, true);
        if ((flags_[slot] & (kProxyTrigger | kProxySkip)) == kProxyTrigger) looseTriggers_.push_back(slot);
    }
}

void PhysicsWorld::FindOverlaps() {
    candidates_.clear();
    broadPhase_.FindPairs(bounds_, flags_, spread_, candidates_);
    FindGroupPairs();
    ReleaseDeadSlots();
    for (auto [a, b] : candidates_) {
        const Proxy& pa = proxies_[a];
        const Proxy& pb = proxies_[b];
        if (pa.object == pb.object) continue;  // colliders of one object never pair
        // The older collider first, for the test as for the pair: a box test rounds a little
        // differently with its boxes swapped, and which one the broad phase names first depends
        // on its sweep axis, which may change in the middle of a song.
        const bool aFirst = pa.serial < pb.serial;
        const OrientedBox& ba = boxes_[aFirst ? a : b];
        const OrientedBox& bb = boxes_[aFirst ? b : a];
        // Overlapping bounds of two axis-aligned boxes are an overlap of the boxes.
        if (!(ba.axisAligned && bb.axisAligned) && !OrientedBox::SeparatingAxisOverlap(ba, bb)) continue;
        if (aFirst)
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

// ---- Collider groups -------------------------------------------------------------------------

void PhysicsWorld::AddLoose(uint32_t slot) {
    looseIndex_[slot] = static_cast<uint32_t>(looseSlots_.size());
    looseSlots_.push_back(slot);
}

void PhysicsWorld::RemoveLoose(uint32_t slot) {
    const uint32_t i = looseIndex_[slot];
    if (i >= looseSlots_.size() || looseSlots_[i] != slot) return;
    looseSlots_[i] = looseSlots_.back();
    looseIndex_[looseSlots_[i]] = i;
    looseSlots_.pop_back();
}

size_t PhysicsWorld::GroupedCount() const {
    size_t n = 0;
    for (const auto& g : groups_) n += g->size();
    return n;
}

void PhysicsWorld::Reconsider(Collider& collider, bool refresh) {
    if (collider.world_ != this) return;
    pending_.push_back({collider.slot_, proxies_[collider.slot_].serial, refresh});
}

void PhysicsWorld::ReconsiderChildren(Transform& parent, bool refresh) {
    for (Transform* child : parent.children())
        for (const auto& c : child->gameObject().Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) Reconsider(*collider, refresh);
}

void PhysicsWorld::OnParentChanged(SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) Reconsider(*collider, false);
}

GroupIndex* PhysicsWorld::GroupFor(const Collider& collider) {
    // Triggers stay loose: a group holds only colliders that pair through the triggers outside it.
    if (collider.isTrigger || collider.destroyPending()) return nullptr;
    const Transform* parent = collider.transform().parent();
    if (!parent) return nullptr;
    const auto* group = parent->gameObject().GetComponent<ColliderGroup>();
    if (!group || !group->isActiveAndEnabled() || group->destroyPending()) return nullptr;
    for (const auto& g : groups_)
        if (g->parent() == parent) return g.get();
    groups_.push_back(std::make_unique<GroupIndex>(parent));
    return groups_.back().get();
}

void PhysicsWorld::ApplyPending() {
    if (pending_.empty()) return;
    auto pending = std::move(pending_);
    pending_.clear();
    for (const Pending& p : pending) {
        if (p.slot >= proxies_.size() || proxies_[p.slot].serial != p.serial || !(flags_[p.slot] & kProxyLive)) continue;
        const Collider& c = *proxies_[p.slot].collider;
        GroupIndex* now = groupOf_[p.slot];
        GroupIndex* wanted = GroupFor(c);
        if (now == wanted) {
            if (now && p.refresh) now->Refresh(p.slot, c);
            continue;
        }
        if (now) {
            now->Remove(p.slot);
        } else {
            RemoveLoose(p.slot);
            broadPhase_.NoteRemoval();  // the sweep drops it at this step
        }
        if (wanted) {
            wanted->Add(p.slot, c);
            flags_[p.slot] |= kProxyGrouped;
        } else {
            AddLoose(p.slot);
            broadPhase_.Add(p.slot);
            flags_[p.slot] &= static_cast<uint8_t>(~kProxyGrouped);
        }
        groupOf_[p.slot] = wanted;
    }
    std::erase_if(groups_, [](const std::unique_ptr<GroupIndex>& g) { return g->size() == 0; });
}

void PhysicsWorld::CheckGroups() const {
    for (const auto& g : groups_) {
        const int64_t slot = g->FirstChanged([this](uint32_t s) -> const Collider* { return proxies_[s].collider; });
        if (slot < 0) continue;
        const std::string message = "PhysicsWorld: the collider of '" + proxies_[slot].object->name +
                                    "' moved in its collider group without ColliderGroup::Refresh";
        Log::Error(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    }
}

namespace {

// A collider group's parent frame as a 3 x 3 matrix and a translation (world = a * local + t),
// with its inverse; false when the frame cannot be inverted.
struct GroupFrame {
    double a[3][3], t[3], inv[3][3];
    double rowSum[3];  // of |inv|
    double norm = 0, shift = 0, scale = 0;

    bool From(const TransformFrame& f) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) a[r][c] = f.matrix.m[c][r];
            t[r] = f.matrix.m[3][r];
        }
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        if (!std::isfinite(det) || det == 0) return false;
        inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
        inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
        inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
        inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
        inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
        inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
        inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
        for (int r = 0; r < 3; ++r) {
            rowSum[r] = std::fabs(inv[r][0]) + std::fabs(inv[r][1]) + std::fabs(inv[r][2]);
            norm = std::max(norm, std::fabs(a[r][0]) + std::fabs(a[r][1]) + std::fabs(a[r][2]));
            shift = std::max(shift, std::fabs(t[r]));
            if (!std::isfinite(rowSum[r]) || !std::isfinite(t[r])) return false;
        }
        scale = std::max({std::fabs(double(f.lossyScale.x)), std::fabs(double(f.lossyScale.y)),
                          std::fabs(double(f.lossyScale.z))});
        return std::isfinite(scale) && std::isfinite(norm);
    }

    // The parent-space region that holds every member whose world box can meet `b`. `reach`
    // bounds the members' distance from the parent's origin, for the rounding of float boxes.
    bool QueryFor(const ProxyBounds& b, double reach, GroupIndex::Query& q) const {
        double c[3], h[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = (double(b.min[k]) + double(b.max[k])) * 0.5 - t[k];
            h[k] = (double(b.max[k]) - double(b.min[k])) * 0.5;
        }
        // World boxes are computed in floats: a few units in the last place of the largest
        // term, taken generously.
        const double rounding = 64 * std::numeric_limits<float>::epsilon() * (norm * reach + shift) + 1e-30;
        for (int r = 0; r < 3; ++r) {
            q.center[r] = inv[r][0] * c[0] + inv[r][1] * c[1] + inv[r][2] * c[2];
            q.half[r] = std::fabs(inv[r][0]) * h[0] + std::fabs(inv[r][1]) * h[1] + std::fabs(inv[r][2]) * h[2] +
                        rowSum[r] * rounding;
            q.radiusScale[r] = rowSum[r] * scale * (1 + 1e-5);
            if (!std::isfinite(q.center[r]) || !std::isfinite(q.half[r])) return false;
        }
        return true;
    }
};

bool BoundsMeet(const ProxyBounds& a, const ProxyBounds& b) {
    for (int k = 0; k < 3; ++k)
        if (!(a.min[k] <= b.max[k] && b.min[k] <= a.max[k])) return false;
    return true;
}

}  // namespace

void PhysicsWorld::FindGroupPairs() {
    // Grouped colliders in last step's pairs get their boxes whether or not a trigger reaches
    // them: whether they are still usable decides how their pairs end.
    auto refresh = [this](uint32_t slot) {
        if (stamp_[slot] == pass_) return;
        const Transform* parent = proxies_[slot].object->transform().parent();
        TransformFrame frame = frames_.Get(parent);
        RefreshSlot(slot, frame, false);
    };
    for (uint32_t slot : groupedInPairs_)
        if (slot < proxies_.size() && groupOf_[slot] && (flags_[slot] & kProxyLive)) refresh(slot);
    for (const auto& g : groups_) {
        GroupFrame frame;
        const bool invertible = frame.From(frames_.Get(g->parent()));
        for (uint32_t trigger : looseTriggers_) {
            found_.clear();
            GroupIndex::Query q;
            if (invertible && frame.QueryFor(bounds_[trigger], g->Reach(), q))
                g->Find(q, found_);
            else
                g->All(found_);  // no region to ask for: every member is tested
            for (uint32_t slot : found_) {
                refresh(slot);
                if (flags_[slot] & kProxySkip) continue;
                if (BoundsMeet(bounds_[trigger], bounds_[slot])) candidates_.emplace_back(trigger, slot);
            }
        }
    }
}

void PhysicsWorld::RememberGroupedPairs() {
    groupedInPairs_.clear();
    for (const auto* list : {&enters_, &stays_})
        for (const TriggerPair& p : *list)
            for (uint32_t slot : {p.slotA, p.slotB})
                if (groupOf_[slot]) groupedInPairs_.push_back(slot);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                                bool hitTriggers) const {
    Ray unit{ray.origin, ray.direction.Normalized()};
    if (unit.direction == Vector3::Zero() || !(maxDistance >= 0)) return std::nullopt;
    queryFrames_.NewPass();
    std::optional<RaycastHit> best;
    uint32_t bestSlot = 0;
    float limit = maxDistance;
    auto test = [&](uint32_t slot) {
        if (!(flags_[slot] & kProxyLive)) return;
        const Proxy& p = proxies_[slot];
        const Collider& c = *p.collider;
        if (c.isTrigger && !hitTriggers) return;
        int layer = p.object->layer;
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) return;
        if (c.destroyPending() || p.object->destroyPending()) return;
        const Transform& t = p.object->transform();
        OrientedBox box = queryFrames_.Get(t.parent()).BoxOf(t, c.LocalBox());
        auto entry = box.Raycast(unit, limit);
        // Of equally near boxes the one in the lowest slot wins, whatever order they are visited in.
        if (!entry || (best && (entry->distance > best->distance || (entry->distance == best->distance && slot > bestSlot))))
            return;
        best = RaycastHit{p.collider, unit.GetPoint(entry->distance), entry->distance, entry->normal};
        bestSlot = slot;
        limit = entry->distance;
    };
    for (uint32_t slot : looseSlots_) test(slot);
    // A group none of whose members is on a layer asked for is passed over whole.
    for (const auto& g : groups_) {
        if (!(g->Layers() & static_cast<uint32_t>(layerMask))) continue;
        g->ForEachMember(test);
    }
    return best;
}

}  // namespace engine
