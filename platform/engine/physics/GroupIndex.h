#pragma once
// The colliders of one collider group (children of one object that move only with it), kept in
// their parent's space: each member's box centre and the radius of a ball that holds its box,
// sorted along the axis where the centres spread most, with a tree of the largest radius per
// range. A query names the members whose boxes can reach a region of the parent's space; the
// physics step then computes the world boxes of those alone, exactly as for any collider.
//
// The placement a member was entered with is what the index trusts: a member whose own local
// values or shape change is entered again (Refresh) or, when the world checks its groups, found
// out.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class Collider;
class Transform;

class GroupIndex {
public:
    // What a member's box is made of (and its object's layer), as read when it was entered.
    struct Placement {
        Vector3 position, scale;
        Quaternion rotation;
        Bounds local;
        bool trigger = false;
        int layer = 0;
        const Transform* parent = nullptr;

        [[nodiscard]] static Placement Of(const Collider& collider);
        // Bit for bit, so a NaN that stays a NaN is no change.
        [[nodiscard]] bool Same(const Placement& other) const;
    };

    // A region of the parent's space: centre, half size, and per axis how much a member's radius
    // grows on the way there (the parent's scale and turn).
    struct Query {
        double center[3];
        double half[3];
        double radiusScale[3];
    };

    explicit GroupIndex(const Transform* parent) : parent_(parent) {}

    [[nodiscard]] const Transform* parent() const { return parent_; }
    [[nodiscard]] size_t size() const { return count_; }
    // The largest distance of a member's box from the parent's origin (for rounding bounds).
    [[nodiscard]] double Reach() const { return reach_; }
    // Bit n set: a member may be on layer n.
    [[nodiscard]] uint32_t Layers() const { return layers_; }

    void Add(uint32_t slot, const Collider& collider);
    void Remove(uint32_t slot);
    // Reads the member's placement again.
    void Refresh(uint32_t slot, const Collider& collider);
    [[nodiscard]] bool Contains(uint32_t slot) const { return slot < where_.size() && where_[slot] != kNone; }

    // Appends the slots of members whose box may meet the region.
    void Find(const Query& query, std::vector<uint32_t>& out);
    // Appends every member's slot.
    void All(std::vector<uint32_t>& out) const;
    template <class F>
    void ForEachMember(F&& f) const {
        for (const Member& m : members_)
            if (m.slot != kNone) f(m.slot);
    }

    // The first member whose collider no longer matches its placement, or -1.
    [[nodiscard]] int64_t FirstChanged(const std::function<const Collider*(uint32_t)>& colliderOf) const;

private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Member {
        uint32_t slot = kNone;  // kNone: removed
        float center[3] = {0, 0, 0};
        float radius = 0;
        Placement placement;
    };

    void Enter(Member& m, const Collider& collider);
    void Rebuild();
    void Visit(size_t node, size_t lo, size_t hi, const Query& q, std::vector<uint32_t>& out) const;
    [[nodiscard]] bool Reaches(const Member& m, const Query& q) const;

    const Transform* parent_;
    std::vector<Member> members_;       // [0, sortedCount_) sorted along axis_, then the newcomers
    std::vector<uint32_t> where_;       // slot -> index in members_, or kNone
    std::vector<float> maxRadius_;      // tree over the sorted part: node 1 is the root
    size_t sortedCount_ = 0;
    size_t count_ = 0;                  // live members
    size_t removed_ = 0;                // removed members still in members_
    int axis_ = 2;
    double reach_ = 0;
    uint32_t layers_ = 0;
};

}  // namespace engine
