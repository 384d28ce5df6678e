#pragma once
// Converts ticks to seconds. With ticks per quarter note the set-tempo events of every track
// form one map (120 beats per minute until the first one); with an SMPTE division a tick is a
// fixed fraction of a second and tempo events do not apply.
#include <cstdint>
#include <vector>

#include "tools/import/MidiFile.h"

namespace songimport {

class TempoMap {
public:
    explicit TempoMap(const MidiFile& file);

    [[nodiscard]] double Seconds(uint64_t tick) const;
    // The same, starting from the segment of the previous lookup (`hint`, updated): ticks that
    // mostly grow, as a track's notes do, find their tempo without a search.
    [[nodiscard]] double Seconds(uint64_t tick, size_t& hint) const;
    // Quarter notes per minute at tick 0 (120 without a set-tempo there; 0 for SMPTE timing).
    [[nodiscard]] double OpeningBpm() const;
    [[nodiscard]] size_t SegmentCount() const { return segments_.size(); }

private:
    struct Segment {
        uint64_t tick = 0;       // where this tempo starts
        double seconds = 0;      // time at `tick`
        double secondsPerTick = 0;
        uint32_t microsPerQuarter = 0;
    };
    std::vector<Segment> segments_;  // ascending ticks, first at tick 0
    bool smpte_ = false;
};

}  // namespace songimport
