/*
 * Builds a text table describing a MIDI file: a summary line, a header row, then a row for each
 * track. The playing time in the summary comes from a tempo map built from the same file. Each
 * row's cells are made as strings first and then padded to the widths the header row uses; a cell
 * wider than its column pushes the rest of its row to the right.
 */
#include "tools/import/TrackListing.h"

#include <algorithm>
#include <cstdio>

#include "tools/import/TempoMap.h"

namespace songimport {

namespace {

// General MIDI instrument families, eight programs each.
constexpr const char* kFamilies[16] = {"piano",     "chromatic percussion", "organ",        "guitar",
                                       "bass",      "strings",              "ensemble",     "brass",
                                       "reed",      "pipe",                 "synth lead",   "synth pad",
                                       "synth effects", "ethnic",           "percussive",   "sound effects"};

// Control characters from the file would garble the terminal; names of any length fit a line.
std::string Printable(const std::string& s) {
    constexpr size_t kMaxName = 40;
    std::string out;
    // Reading bytes as unsigned keeps those from 0x80 up, as in UTF-8 names, from comparing as
    // negative and turning into '?'.
    for (unsigned char c : s.substr(0, kMaxName)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return s.size() > kMaxName ? out + "..." : out;
}

std::string Channels(const MidiTrack& t) {
    std::string out;
    for (int c = 0; c < 16; ++c) {
        if (!t.UsesChannel(c)) continue;
        if (!out.empty()) out += ',';
        // Channels are stored from 0 and shown from 1, so a track using 0 and 9 prints "1,10".
        out += std::to_string(c + 1);
    }
    return out.empty() ? "-" : out;
}

}  // namespace

std::string TrackListing::ProgramText(int program) {
    // The check also guards the table index: 127 / 8 is 15, the last family. Program 40 gives
    // "program 41 (strings)".
    if (program < 0 || program > 127) return "-";
    return "program " + std::to_string(program + 1) + " (" + kFamilies[program / 8] + ")";
}

std::string TrackListing::Text(const MidiFile& file, const std::string& fileName) {
    const TempoMap tempo(file);
    uint64_t end = 0;
    // Tracks may end at different ticks, so the latest end counts; without tracks it stays 0 and
    // the time prints as "0.0 s".
    for (const MidiTrack& t : file.tracks) end = std::max(end, t.endTick);
    std::string timing;
    if (file.division.smpte)
        timing = "SMPTE " + std::to_string(file.division.framesPerSecond) + " frames per second, " +
                 std::to_string(file.division.ticksPerFrame) + " ticks per frame";
    else
        timing = std::to_string(file.division.ticksPerQuarter) + " ticks per quarter note";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", tempo.Seconds(end));

    std::string text = fileName + ": format " + std::to_string(file.format) + ", " +
                       std::to_string(file.tracks.size()) + " track" + (file.tracks.size() == 1 ? "" : "s") + ", " +
                       timing + ", " + seconds + ", " + std::to_string(file.tempos.size()) + " tempo event" +
                       (file.tempos.size() == 1 ? "" : "s") + "\n";
    // Rows fit because Printable bounds the name; fileName can have any length and so goes
    // straight into the string.
    char line[512];
    std::snprintf(line, sizeof line, "%-6s %-24s %-12s %-28s %s\n", "track", "name", "channels", "instrument", "notes");
    text += line;
    for (const MidiTrack& t : file.tracks) {
        const size_t pitched = t.PitchedNoteCount();
        const size_t drums = t.notes.size() - pitched;
        std::string instrument = ProgramText(t.program);
        // A track with both a program and drum notes keeps its program here, and the drums show
        // only in the count, as in "100 (+20 drum)".
        if (drums && t.program == MidiTrack::kNoProgram) instrument = "drums";
        std::string notes = std::to_string(pitched);
        if (drums) notes += " (+" + std::to_string(drums) + " drum)";
        const std::string name = "\"" + Printable(t.name) + "\"";
        std::snprintf(line, sizeof line, "%-6d %-24s %-12s %-28s %s\n", t.index, name.c_str(), Channels(t).c_str(),
                      instrument.c_str(), notes.c_str());
        text += line;
    }
    return text;
}

}  // namespace songimport
