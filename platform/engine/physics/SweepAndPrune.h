#pragma once
// Broad phase: the proxies sorted by the low end of their bounds along one axis (kept sorted
// between steps: insertion sort, as the order barely changes from one step to the next), then one
// sweep that pairs every proxy with those still open along that axis.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// World-space axis-aligned bounds of a proxy.
struct ProxyBounds {
    float min[3];
    float max[3];
};

enum ProxyFlag : uint8_t {
    kProxyLive = 1,     // the slot holds a collider
    kProxyTrigger = 2,  // the collider is a trigger
    kProxySkip = 4,     // in the list but sitting this step out (destroy pending, unusable box)
};

class SweepAndPrune {
public:
    using SlotPair = std::pair<uint32_t, uint32_t>;

    // The slot joins at the next FindPairs.
    void Add(uint32_t slot) { added_.push_back(slot); }

    // Drops slots that are no longer live, brings in the added ones, sorts and sweeps. Appends to
    // `out` every pair whose bounds overlap (touching counts) and of which at least one is a
    // trigger; pairs of two non-triggers are never visited.
    void FindPairs(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags,
                   std::vector<SlotPair>& out);

    [[nodiscard]] int axis() const { return axis_; }
    [[nodiscard]] size_t size() const { return sorted_.size(); }
    void Clear();

private:
    struct Entry {
        float min;
        uint32_t slot;
    };
    struct Open {
        float max;
        uint32_t slot;
    };

    void ChooseAxis(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags);
    void Sort(const std::vector<ProxyBounds>& bounds);
    void MergeAdded(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags);
    void Scan(std::vector<Open>& open, uint32_t slot, const std::vector<ProxyBounds>& bounds,
              std::vector<SlotPair>& out) const;

    std::vector<Entry> sorted_;
    std::vector<Entry> incoming_;
    std::vector<Entry> merged_;
    std::vector<uint32_t> added_;
    std::vector<Open> openTriggers_;
    std::vector<Open> openOthers_;
    int axis_ = 2;
    bool resort_ = false;
};

}  // namespace engine
