/*
 * Counts a partition's notes by hand, finds its length and tempo in the same pass and formats the
 * result as text. A note without a valid start still counts for its hand but adds nothing to
 * length or tempo.
 */
#include "app/jobs/SongSummary.h"

#include <cmath>
#include <cstdio>

double SongSummary::StartSeconds(const MidiNote& n) {
    // The comparison is negated so that a NaN tempo is refused as well.
    if (!(n.Tempo > 0) || !std::isfinite(n.Tempo) || !std::isfinite(n.StartTime)) return -1;
    double s = n.StartTime / n.Tempo;
    return s >= 0 ? s : -1;
}

SongSummary SongSummary::Of(const std::vector<MidiNote>& partition) {
    SongSummary s;
    s.notes = static_cast<int>(partition.size());
    bool haveTempo = false;
    for (const MidiNote& n : partition) {
        if (n.Channel == 1)
            ++s.rightHand;
        else if (n.Channel == 2)
            ++s.leftHand;
        else
            ++s.undefinedHand;
        if (StartSeconds(n) < 0) {
            ++s.untimed;
            continue;
        }
        if (!haveTempo) {
            s.tempo = n.Tempo;
            haveTempo = true;
        } else if (n.Tempo != s.tempo) {
            s.mixedTempo = true;
        }
        // StartSeconds does not look at EndTime, so the quotient is tested here. EndTime 960 at
        // tempo 480 ends at 2 s.
        double end = n.EndTime / n.Tempo;
        if (std::isfinite(end) && end > s.lengthSeconds) s.lengthSeconds = end;
    }
    return s;
}

std::string SongSummary::Text() const {
    char buf[512];
    // snprintf cuts the text at the buffer's size, so an extreme length value cannot overrun it.
    std::snprintf(buf, sizeof buf,
                  "notes: %d (right hand %d, left hand %d, undefined hand %d)\n"
                  "length: %.2f s\n"
                  "tempo: %g song units per second%s\n",
                  notes, rightHand, leftHand, undefinedHand, lengthSeconds, tempo, mixedTempo ? " (varies)" : "");
    std::string text = buf;
    if (untimed > 0) text += "untimed notes (not sounded): " + std::to_string(untimed) + "\n";
    return text;
}
