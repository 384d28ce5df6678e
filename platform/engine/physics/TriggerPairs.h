#pragma once
// The trigger pairs that overlap, kept from one physics step to the next, in the order the pairs
// began. Each step the overlaps found are touched; ending the step sorts the pairs into enters
// (new), stays (overlapping before and now) and exits (overlapping before, not now). A pair one
// of whose colliders has left the world is dropped without an exit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct TriggerPair {
    uint32_t slotA = 0, slotB = 0;      // proxy slots in the world
    uint32_t serialA = 0, serialB = 0;  // registration serials, serialA < serialB
    [[nodiscard]] uint64_t Key() const { return (uint64_t(serialA) << 32) | serialB; }
};

class TriggerPairs {
public:
    // Records that the pair overlaps in this step.
    void Touch(const TriggerPair& pair);

    // Ends the step. `alive(slot, serial)` tells whether a collider is still in the world; pairs
    // with one that is not are dropped, old or new.
    template <class Alive>
    void EndStep(Alive&& alive, std::vector<TriggerPair>& enters, std::vector<TriggerPair>& stays,
                 std::vector<TriggerPair>& exits) {
        enters.clear();
        stays.clear();
        exits.clear();
        size_t kept = 0;
        for (const Record& r : records_) {
            if (!alive(r.pair.slotA, r.pair.serialA) || !alive(r.pair.slotB, r.pair.serialB)) continue;
            if (r.touched == step_) {
                stays.push_back(r.pair);
                records_[kept++] = r;
            } else {
                exits.push_back(r.pair);
            }
        }
        bool changed = kept != records_.size() || !fresh_.empty();
        records_.resize(kept);
        SortFresh();
        for (const TriggerPair& p : fresh_) {
            if (!alive(p.slotA, p.serialA) || !alive(p.slotB, p.serialB)) continue;
            records_.push_back({p, step_});
            enters.push_back(p);
        }
        fresh_.clear();
        if (changed) RebuildIndex();
        ++step_;
    }

    [[nodiscard]] size_t size() const { return records_.size(); }
    void Clear();

private:
    struct Record {
        TriggerPair pair;
        uint32_t touched = 0;  // the step that last found the overlap
    };

    void SortFresh();
    void RebuildIndex();
    [[nodiscard]] int64_t Find(uint64_t key) const;

    std::vector<Record> records_;     // in the order the pairs began
    std::vector<TriggerPair> fresh_;  // new this step
    // Open addressing, linear probing: key -> index in records_; empty slots hold kEmpty.
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    std::vector<uint64_t> keys_;
    std::vector<uint32_t> indices_;
    uint32_t step_ = 1;
};

}  // namespace engine
