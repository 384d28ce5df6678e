#include "tools/import/SongConverter.h"

#include <algorithm>
#include <cmath>

#include "tools/import/HandAssigner.h"
#include "tools/import/TempoMap.h"

namespace songimport {

namespace {

constexpr double kUnitsPerQuarter = 480;
// Notes starting or ending later than this are no music but a broken or hostile file (a note
// held for days would keep a play going for days); they would also lose the precision of a
// 32-bit start time.
constexpr double kMaxSongSeconds = 6 * 3600;

std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

}  // namespace

int ImportedSong::CountHand(int channel) const {
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const Note& n) { return n.channel == channel; }));
}

float SongConverter::SongUnitsPerSecond(double bpm) {
    if (!(bpm > 0)) bpm = 120;
    bpm = std::clamp(bpm, 10.0, 600.0);  // keeps start times of long songs precise in 32 bits
    // Three decimals, so the document's text gives back this very float.
    return static_cast<float>(std::round(kUnitsPerQuarter * bpm / 60.0 * 1000) / 1000);
}

ImportedSong SongConverter::Convert(const MidiFile& file, const std::vector<bool>& keep, HandMode mode) {
    return Convert(file, keep, mode, nullptr);
}

ImportedSong SongConverter::Convert(MidiFile&& file, const std::vector<bool>& keep, HandMode mode) {
    return Convert(file, keep, mode, &file.tracks);
}

ImportedSong SongConverter::Convert(const MidiFile& file, const std::vector<bool>& keep, HandMode mode,
                                    std::vector<MidiTrack>* release) {
    ImportedSong song;
    const TempoMap tempo(file);
    song.tempo = SongUnitsPerSecond(tempo.OpeningBpm());
    HandAssigner::Plan hands = HandAssigner::MakePlan(file, keep, mode);
    song.handRule = std::move(hands.ruleText);
    song.warnings = std::move(hands.warnings);

    // The notes of the tracks taking part, straight from the tracks (no list in between).
    size_t taking = 0;
    for (size_t i = 0; i < file.tracks.size(); ++i)
        if (hands.use[i]) taking += file.tracks[i].notes.size();
    song.notes.reserve(taking);
    size_t outside = 0, late = 0, silent = 0, drums = 0;
    std::vector<size_t> runs{0};  // where each track's notes begin in song.notes, then the end
    for (size_t i = 0; i < file.tracks.size(); ++i) {
        if (!hands.use[i]) continue;
        if (song.notes.size() != runs.back()) runs.push_back(song.notes.size());
        size_t startHint = 0, endHint = 0;
        for (const MidiTrack::Note& n : file.tracks[i].notes) {
            if (n.channel == MidiTrack::kDrumChannel) {
                ++drums;
                continue;
            }
            if (n.pitch < kLowestKey || n.pitch > kHighestKey) {
                ++outside;
                continue;
            }
            const double start = tempo.Seconds(n.startTick, startHint);
            const double end = tempo.Seconds(n.endTick, endHint);
            if (!(start <= kMaxSongSeconds && end <= kMaxSongSeconds)) {
                ++late;
                continue;
            }
            const double length = end - start;
            if (!(length > 0)) {
                ++silent;  // ended on the tick it began: nothing sounds and no bar could show it
                continue;
            }
            song.notes.push_back({start, length, hands.HandOf(i, n), n.pitch, n.velocity});
        }
        if (release) std::vector<MidiTrack::Note>().swap((*release)[i].notes);  // converted: not needed again
    }
    if (song.notes.size() != runs.back()) runs.push_back(song.notes.size());
    if (release)
        for (MidiTrack& t : *release) std::vector<MidiTrack::Note>().swap(t.notes);
    if (drums) song.warnings.push_back("left out " + Count(drums, "drum note") + " (channel 10)");
    if (outside) song.warnings.push_back("left out " + Count(outside, "note") + " outside the keyboard (A0..C8)");
    if (silent) song.warnings.push_back("left out " + Count(silent, "note") + " of no length");
    if (late) song.warnings.push_back("left out " + Count(late, "note") + " starting or ending after 6 hours");

    const auto before = [](const ImportedSong::Note& a, const ImportedSong::Note& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.channel != b.channel) return a.channel < b.channel;
        return a.pitch < b.pitch;
    };
    // A track's notes come by start time already (its ticks only grow); only notes starting
    // together may need their order. Each track is ordered on its own, then neighbouring tracks
    // are merged in place: equal notes keep their order, exactly as a stable sort of all would
    // leave them, at a fraction of its cost.
    const auto at = [&](size_t k) { return song.notes.begin() + static_cast<std::ptrdiff_t>(k); };
    bool ordered = true;
    for (size_t r = 1; r < runs.size() && ordered; ++r) {
        for (auto group = at(runs[r - 1]); group != at(runs[r]);) {
            const auto end = std::find_if(group, at(runs[r]), [&](const ImportedSong::Note& n) { return n.start != group->start; });
            if (end - group > 1 && !std::is_sorted(group, end, before)) std::stable_sort(group, end, before);
            group = end;
        }
        ordered = std::is_sorted(at(runs[r - 1]), at(runs[r]), before);
    }
    if (!ordered) {
        std::stable_sort(song.notes.begin(), song.notes.end(), before);
    } else {
        while (runs.size() > 2) {
            std::vector<size_t> merged{0};
            for (size_t r = 2; r < runs.size(); r += 2) {
                std::inplace_merge(at(runs[r - 2]), at(runs[r - 1]), at(runs[r]), before);
                merged.push_back(runs[r]);
            }
            if (runs.size() % 2 == 0) merged.push_back(runs.back());
            runs = std::move(merged);
        }
    }
    for (const auto& n : song.notes) song.lengthSeconds = std::max(song.lengthSeconds, n.start + n.length);
    return song;
}

}  // namespace songimport
