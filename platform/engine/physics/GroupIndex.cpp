#include "engine/physics/GroupIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TransformFrame.h"

namespace engine {
namespace {

bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// Newcomers beyond this share of the sorted members bring on a rebuild.
size_t RebuildThreshold(size_t sorted) { return 64 + sorted / 8; }

}  // namespace

GroupIndex::Placement GroupIndex::Placement::Of(const Collider& collider) {
    const Transform& t = collider.transform();
    Placement p;
    p.position = t.localPosition;
    p.rotation = t.localRotation;
    p.scale = t.localScale;
    p.local = collider.LocalBox();
    p.trigger = collider.isTrigger;
    p.layer = collider.gameObject().layer;
    p.parent = t.parent();
    return p;
}

bool GroupIndex::Placement::Same(const Placement& o) const {
    return SameBits(&position, &o.position, sizeof position) && SameBits(&scale, &o.scale, sizeof scale) &&
           SameBits(&rotation, &o.rotation, sizeof rotation) && SameBits(&local.center, &o.local.center, sizeof local.center) &&
           SameBits(&local.size, &o.local.size, sizeof local.size) && trigger == o.trigger && layer == o.layer && parent == o.parent;
}

void GroupIndex::Enter(Member& m, const Collider& collider) {
    m.placement = Placement::Of(collider);
    const Placement& pl = m.placement;
    if (pl.layer >= 0 && pl.layer <= 31) layers_ |= 1u << pl.layer;
    // The box centre in the parent's space, computed as the world box computes it.
    Vector3 c = Vector3::Scale(pl.scale, pl.local.center);
    c = pl.position + (TransformFrame::IsIdentity(pl.rotation) ? c : pl.rotation * c);
    m.center[0] = c.x;
    m.center[1] = c.y;
    m.center[2] = c.z;
    const double sx = double(pl.local.size.x) * pl.scale.x, sy = double(pl.local.size.y) * pl.scale.y,
                 sz = double(pl.local.size.z) * pl.scale.z;
    // Half the diagonal holds the box however it is turned; a hair more covers rounding.
    const double r = 0.5 * std::sqrt(sx * sx + sy * sy + sz * sz) * (1 + 1e-5);
    m.radius = static_cast<float>(r * (1 + 1e-6));
    const double far = std::max({std::fabs(double(c.x)), std::fabs(double(c.y)), std::fabs(double(c.z))}) + r;
    // A member that is not finite cannot be placed: it is a candidate of every query.
    if (!std::isfinite(far) || !std::isfinite(m.radius)) {
        m.radius = std::numeric_limits<float>::infinity();
    } else {
        reach_ = std::max(reach_, far);
    }
}

void GroupIndex::Add(uint32_t slot, const Collider& collider) {
    if (Contains(slot)) return Refresh(slot, collider);
    if (where_.size() <= slot) where_.resize(slot + 1, kNone);
    Member m;
    m.slot = slot;
    Enter(m, collider);
    where_[slot] = static_cast<uint32_t>(members_.size());
    members_.push_back(m);
    ++count_;
    if (members_.size() - sortedCount_ > RebuildThreshold(sortedCount_)) Rebuild();
}

void GroupIndex::Remove(uint32_t slot) {
    if (!Contains(slot)) return;
    const size_t i = where_[slot];
    where_[slot] = kNone;
    members_[i].slot = kNone;
    --count_;
    ++removed_;
    if (removed_ > 64 + count_) Rebuild();
}

void GroupIndex::Refresh(uint32_t slot, const Collider& collider) {
    if (!Contains(slot)) return;
    // Out of the sorted order it may have to go: take it out and enter it anew.
    Remove(slot);
    Add(slot, collider);
}

void GroupIndex::Rebuild() {
    std::erase_if(members_, [](const Member& m) { return m.slot == kNone; });
    removed_ = 0;
    // Sort along the axis where the centres spread most.
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Member& m : members_)
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(m.center[k])) continue;
            lo[k] = std::min(lo[k], double(m.center[k]));
            hi[k] = std::max(hi[k], double(m.center[k]));
        }
    axis_ = 2;
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis_] - lo[axis_]) axis_ = k;
    const int a = axis_;
    // Members that cannot be placed go first with an infinite radius, so every query visits them.
    auto key = [a](const Member& m) { return std::isfinite(m.center[a]) && std::isfinite(m.radius) ? m.center[a] : -INFINITY; };
    std::sort(members_.begin(), members_.end(), [&](const Member& x, const Member& y) {
        return key(x) < key(y) || (key(x) == key(y) && x.slot < y.slot);
    });
    for (size_t i = 0; i < members_.size(); ++i) where_[members_[i].slot] = static_cast<uint32_t>(i);
    sortedCount_ = members_.size();
    size_t leaves = 1;
    while (leaves < std::max<size_t>(sortedCount_, 1)) leaves *= 2;
    maxRadius_.assign(2 * leaves, -INFINITY);
    for (size_t i = 0; i < sortedCount_; ++i) maxRadius_[leaves + i] = members_[i].radius;
    for (size_t n = leaves - 1; n >= 1; --n) maxRadius_[n] = std::max(maxRadius_[2 * n], maxRadius_[2 * n + 1]);
}

bool GroupIndex::Reaches(const Member& m, const Query& q) const {
    if (m.slot == kNone) return false;
    if (!std::isfinite(m.radius)) return true;
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(double(m.center[k]) - q.center[k]) <= q.half[k] + double(m.radius) * q.radiusScale[k]))
            return false;
    return true;
}

void GroupIndex::Visit(size_t node, size_t lo, size_t hi, const Query& q, std::vector<uint32_t>& out) const {
    // [lo, hi) of the sorted members lies under `node`; their centres along the axis rise.
    if (lo >= sortedCount_) return;
    const int a = axis_;
    const double reach = double(maxRadius_[node]) * q.radiusScale[a];
    const double first = members_[lo].center[a], last = members_[std::min(hi, sortedCount_) - 1].center[a];
    if (std::isfinite(first) && std::isfinite(last) && std::isfinite(reach)) {
        if (first - reach > q.center[a] + q.half[a]) return;
        if (last + reach < q.center[a] - q.half[a]) return;
    }
    if (hi - lo <= 8) {
        for (size_t i = lo; i < std::min(hi, sortedCount_); ++i)
            if (Reaches(members_[i], q)) out.push_back(members_[i].slot);
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    Visit(2 * node, lo, mid, q, out);
    Visit(2 * node + 1, mid, hi, q, out);
}

void GroupIndex::Find(const Query& query, std::vector<uint32_t>& out) {
    // Newcomers are looked through one by one: a few at most.
    if (members_.size() - sortedCount_ > 32) Rebuild();
    if (sortedCount_ > 0) Visit(1, 0, maxRadius_.size() / 2, query, out);
    for (size_t i = sortedCount_; i < members_.size(); ++i)
        if (Reaches(members_[i], query)) out.push_back(members_[i].slot);
}

void GroupIndex::All(std::vector<uint32_t>& out) const {
    for (const Member& m : members_)
        if (m.slot != kNone) out.push_back(m.slot);
}

int64_t GroupIndex::FirstChanged(const std::function<const Collider*(uint32_t)>& colliderOf) const {
    for (const Member& m : members_) {
        const Collider* c = m.slot == kNone ? nullptr : colliderOf(m.slot);
        if (c && !m.placement.Same(Placement::Of(*c))) return m.slot;
    }
    return -1;
}

}  // namespace engine
