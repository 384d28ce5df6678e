#include "engine/physics/SweepAndPrune.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Ties broken by slot, so the order is fully defined.
bool Before(float amin, uint32_t aslot, float bmin, uint32_t bslot) {
    return amin < bmin || (amin == bmin && aslot < bslot);
}

}  // namespace

void SweepAndPrune::Clear() {
    sorted_.clear();
    added_.clear();
}

void SweepAndPrune::FindPairs(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags,
                              const AxisSpread& spread, std::vector<SlotPair>& out) {
    if (removals_) {
        std::erase_if(sorted_, [&](const Entry& e) { return !(flags[e.slot] & kProxyLive) || (flags[e.slot] & kProxyGrouped); });
        removals_ = false;
    }
    ChooseAxis(spread);
    Sort(bounds, flags);
    MergeAdded(bounds, flags);

    // Past the last trigger, with every trigger closed, nothing can pair any more; and a non-trigger
    // there need not wait for triggers to come. Both matter when most proxies lie beyond the zones.
    auto isTrigger = [](const Entry& e) { return (e.flags & kProxyTrigger) && !(e.flags & kProxySkip); };
    size_t triggersEnd = sorted_.size();
    while (triggersEnd > 0 && !isTrigger(sorted_[triggersEnd - 1])) --triggersEnd;
    float openTriggersMax = -std::numeric_limits<float>::infinity();

    openTriggers_.clear();
    openOthers_.clear();
    for (size_t i = 0; i < sorted_.size(); ++i) {
        const Entry& e = sorted_[i];
        if (i >= triggersEnd && e.min > openTriggersMax) break;
        if (e.flags & kProxySkip) continue;
        Scan(openTriggers_, e.slot, bounds, out);
        if (e.flags & kProxyTrigger) {
            Scan(openOthers_, e.slot, bounds, out);
            openTriggers_.push_back({e.max, e.slot});
            openTriggersMax = std::max(openTriggersMax, e.max);
        } else if (i < triggersEnd) {
            openOthers_.push_back({e.max, e.slot});
        }
    }
}

void SweepAndPrune::Scan(std::vector<Open>& open, uint32_t slot, const std::vector<ProxyBounds>& bounds,
                         std::vector<SlotPair>& out) const {
    const ProxyBounds& b = bounds[slot];
    const int a = axis_, a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;
    const float lo = b.min[a];
    for (size_t i = 0; i < open.size();) {
        if (open[i].max < lo) {  // closed before this one opens: closed for every later one too
            open[i] = open.back();
            open.pop_back();
            continue;
        }
        const ProxyBounds& o = bounds[open[i].slot];
        if (o.min[a1] <= b.max[a1] && b.min[a1] <= o.max[a1] && o.min[a2] <= b.max[a2] && b.min[a2] <= o.max[a2])
            out.emplace_back(open[i].slot, slot);
        ++i;
    }
}

void SweepAndPrune::ChooseAxis(const AxisSpread& spread) {
    // Sweep along the axis where the centres spread most, so few proxies are open at once. Switch
    // only for a clear gain: a switch costs a full sort.
    if (spread.count < 2) return;
    const double n = static_cast<double>(spread.count);
    double var[3];
    for (int k = 0; k < 3; ++k) var[k] = spread.sumSq[k] / n - (spread.sum[k] / n) * (spread.sum[k] / n);
    int best = axis_;
    for (int k = 0; k < 3; ++k)
        if (var[k] > var[best]) best = k;
    if (best != axis_ && var[best] > 2.0 * var[axis_]) {
        axis_ = best;
        resort_ = true;
    }
}

void SweepAndPrune::Sort(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags) {
    for (Entry& e : sorted_) {
        e.min = bounds[e.slot].min[axis_];
        e.max = bounds[e.slot].max[axis_];
        e.flags = flags[e.slot];
    }
    // Insertion sort while the order is nearly right; a full sort when too much has moved.
    size_t budget = 8 * sorted_.size() + 1024;
    size_t moves = 0;
    for (size_t i = 1; i < sorted_.size() && !resort_; ++i) {
        Entry e = sorted_[i];
        size_t j = i;
        while (j > 0 && Before(e.min, e.slot, sorted_[j - 1].min, sorted_[j - 1].slot)) {
            sorted_[j] = sorted_[j - 1];
            --j;
            if (++moves > budget) {
                resort_ = true;
                break;
            }
        }
        sorted_[j] = e;
    }
    if (resort_) {
        std::sort(sorted_.begin(), sorted_.end(),
                  [](const Entry& x, const Entry& y) { return Before(x.min, x.slot, y.min, y.slot); });
        resort_ = false;
    }
}

void SweepAndPrune::MergeAdded(const std::vector<ProxyBounds>& bounds, const std::vector<uint8_t>& flags) {
    if (added_.empty()) return;
    incoming_.clear();
    for (uint32_t slot : added_)
        if ((flags[slot] & kProxyLive) && !(flags[slot] & kProxyGrouped)) incoming_.push_back({bounds[slot].min[axis_], bounds[slot].max[axis_], slot, flags[slot]});
    added_.clear();
    auto before = [](const Entry& x, const Entry& y) { return Before(x.min, x.slot, y.min, y.slot); };
    std::sort(incoming_.begin(), incoming_.end(), before);
    merged_.clear();
    merged_.reserve(sorted_.size() + incoming_.size());
    std::merge(sorted_.begin(), sorted_.end(), incoming_.begin(), incoming_.end(), std::back_inserter(merged_),
               before);
    sorted_.swap(merged_);
}

}  // namespace engine
