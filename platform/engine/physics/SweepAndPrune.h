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
    kProxyGrouped = 8,  // in a collider group: paired through the group's index, not the sweep
};

// How widely the proxies' centres spread along each axis (gathered while the boxes are refreshed).
struct AxisSpread {
    double sum[3] = {0, 0, 0};
    double sumSq[3] = {0, 0, 0};
    size_t count = 0;
    void Add(float x, float y, float z) {
        const double c[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            sum[k] += c[k];
            sumSq[k] += c[k] * c[k];
        }
        ++count;
    }
};

class SweepAndPrune {
public:
    using SlotPair = std::pair<uint32_t, uint32_t>;

    // The slot joins at the next FindPairs.
    void Add(uint32_t slot) { added_.push_back(slot); }
    // Some slot stopped being live: the next FindPairs drops it.
    void NoteRemoval() { removals_ = true; }

    // Drops slots that are no longer live, brings in the added ones, sorts and sweeps. Appends to
    // `out` every pair whose bounds overlap (touching counts) and of which at least one is a
    // trigger; pairs of two non-triggers are never visited.
    // `spread` picks the sweep axis.
    void FindPairs(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags,
                   const AxisSpread& spread, std::vector<SlotPair>& out);

    [[nodiscard]] int axis() const { return axis_; }
    [[nodiscard]] size_t size() const { return sorted_.size(); }
    void Clear();

private:
    // Copies of the slot's extent along the axis and its flags, so the sweep reads the list in order.
    struct Entry {
        float min;
        float max;
        uint32_t slot;
        uint8_t flags;
    };
    struct Open {
        float max;
        uint32_t slot;
    };

    void ChooseAxis(const AxisSpread& spread);
    void Sort(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags);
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
    bool removals_ = false;
};

}  // namespace engine
