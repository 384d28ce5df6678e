/*
 * Finds known trigger pairs through a hash table that maps a pair's key to its position in the
 * record list. A reported pair either stamps its record with the current step or waits in a fresh
 * list, which is later sorted and stripped of duplicates. The table stores positions, so it must
 * be rebuilt whenever records move.
 */
#include "engine/physics/TriggerPairs.h"

#include <algorithm>

namespace engine {
namespace {

size_t Hash(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

int64_t TriggerPairs::Find(uint64_t key) const {
    if (keys_.empty()) return -1;
    size_t mask = keys_.size() - 1;
    // Linear probing, wrapping by the mask; the table is never full, so an empty slot ends every
    // miss.
    for (size_t i = Hash(key, mask);; i = (i + 1) & mask) {
        if (keys_[i] == key) return indices_[i];
        if (keys_[i] == kEmpty) return -1;
    }
}

void TriggerPairs::Touch(const TriggerPair& pair) {
    int64_t i = Find(pair.Key());
    if (i >= 0)
        records_[static_cast<size_t>(i)].touched = step_;
    else
        fresh_.push_back(pair);
}

void TriggerPairs::SortFresh() {
    // New pairs begin in collider order; a pair reported twice in one step counts once.
    std::sort(fresh_.begin(), fresh_.end(),
              [](const TriggerPair& a, const TriggerPair& b) { return a.Key() < b.Key(); });
    fresh_.erase(std::unique(fresh_.begin(), fresh_.end(),
                             [](const TriggerPair& a, const TriggerPair& b) { return a.Key() == b.Key(); }),
                 fresh_.end());
}

void TriggerPairs::RebuildIndex() {
    // At most half full, so probes stay short.
    size_t capacity = 16;
    while (capacity < records_.size() * 2) capacity *= 2;
    // For 20 records the capacity doubles from 16 to 64, the first size holding 40; a larger table
    // is kept.
    if (keys_.size() < capacity) {
        keys_.assign(capacity, kEmpty);
        indices_.assign(capacity, 0);
    } else {
        std::fill(keys_.begin(), keys_.end(), kEmpty);  // keeps its size: no allocation once grown
    }
    size_t mask = keys_.size() - 1;
    for (size_t r = 0; r < records_.size(); ++r) {
        uint64_t key = records_[r].pair.Key();
        size_t i = Hash(key, mask);
        while (keys_[i] != kEmpty) i = (i + 1) & mask;
        keys_[i] = key;
        indices_[i] = static_cast<uint32_t>(r);
    }
}

void TriggerPairs::Clear() {
    records_.clear();
    fresh_.clear();
    // Empties the table too, or old keys would still lead to records that are gone.
    RebuildIndex();
}

}  // namespace engine
