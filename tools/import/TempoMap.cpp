#include "tools/import/TempoMap.h"

#include <algorithm>

namespace songimport {

namespace {
constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 beats per minute
}

TempoMap::TempoMap(const MidiFile& file) : smpte_(file.division.smpte) {
    if (smpte_) {
        // 29 stands for 29.97 frames per second (drop frame).
        const double fps = file.division.framesPerSecond == 29 ? 30000.0 / 1001.0 : file.division.framesPerSecond;
        segments_.push_back({0, 0, 1.0 / (fps * file.division.ticksPerFrame), 0});
        return;
    }
    const double perQuarter = file.division.ticksPerQuarter;
    auto tempos = file.tempos;
    // Events of one tick keep file order, so the last one read at a tick is the one that holds.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const MidiFile::TempoChange& a, const MidiFile::TempoChange& b) { return a.tick < b.tick; });
    segments_.push_back({0, 0, kDefaultMicrosPerQuarter / 1e6 / perQuarter, kDefaultMicrosPerQuarter});
    for (const auto& t : tempos) {
        Segment& last = segments_.back();
        const Segment next{t.tick, Seconds(t.tick), t.microsPerQuarter / 1e6 / perQuarter, t.microsPerQuarter};
        if (t.tick == last.tick) {
            last = next;
        } else {
            segments_.push_back(next);
        }
    }
}

double TempoMap::Seconds(uint64_t tick) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](uint64_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(it);  // the first segment starts at tick 0, so there is one
    return s.seconds + static_cast<double>(tick - s.tick) * s.secondsPerTick;
}

double TempoMap::Seconds(uint64_t tick, size_t& hint) const {
    if (hint >= segments_.size() || tick < segments_[hint].tick ||
        (hint + 1 < segments_.size() && tick >= segments_[hint + 1].tick)) {
        if (hint + 2 < segments_.size() && tick >= segments_[hint + 1].tick && tick < segments_[hint + 2].tick) {
            ++hint;  // the next segment: ticks moving on
        } else {
            auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                       [](uint64_t t, const Segment& s) { return t < s.tick; });
            hint = static_cast<size_t>(std::prev(it) - segments_.begin());
        }
    }
    const Segment& s = segments_[hint];
    return s.seconds + static_cast<double>(tick - s.tick) * s.secondsPerTick;
}

double TempoMap::OpeningBpm() const {
    if (smpte_) return 0;
    return 60e6 / segments_.front().microsPerQuarter;
}

}  // namespace songimport
