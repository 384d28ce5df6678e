#include "tools/import/TrackParser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace songimport {

namespace {

constexpr uint8_t kMeta = 0xff;
constexpr uint8_t kSysex = 0xf0;
constexpr uint8_t kSysexEscape = 0xf7;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2f;
constexpr uint8_t kMetaSetTempo = 0x51;

std::string Hex(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", b);
    return text;
}

// Notes sounding, per channel and pitch, oldest first: one first-in-first-out queue per
// (channel, pitch), linked through `next` (one entry per note of the track, indices into
// track.notes), so a note-on or note-off costs no allocation and no search.
class OpenNotes {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    OpenNotes() {
        head_.fill(kNone);
        tail_.fill(kNone);
    }
    void Push(size_t key, uint32_t note) {
        if (next_.size() <= note) next_.resize(note + 1, kNone);
        next_[note] = kNone;
        if (tail_[key] == kNone)
            head_[key] = note;
        else
            next_[tail_[key]] = note;
        tail_[key] = note;
    }
    // The oldest note sounding under `key`, taken off its queue; kNone when none sounds.
    uint32_t Pop(size_t key) {
        const uint32_t note = head_[key];
        if (note == kNone) return kNone;
        head_[key] = next_[note];
        if (head_[key] == kNone) tail_[key] = kNone;
        return note;
    }
    void Reserve(size_t notes) { next_.reserve(notes); }

private:
    std::array<uint32_t, 16 * 128> head_;
    std::array<uint32_t, 16 * 128> tail_;
    std::vector<uint32_t> next_;
};

size_t Key(uint8_t channel, uint8_t pitch) { return static_cast<size_t>(channel) << 7 | pitch; }

bool ReadMeta(ByteCursor& cur, size_t eventOffset, uint64_t tick, MidiTrack& track, MidiFile& file,
              bool& endOfTrack) {
    uint8_t type = 0;
    uint32_t length = 0;
    std::span<const uint8_t> data;
    if (!cur.ReadU8(type, "meta event type") || !cur.ReadVlq(length, "meta event length") ||
        !cur.Take(length, data, "meta event data"))
        return false;
    switch (type) {
        case kMetaEndOfTrack:
            endOfTrack = true;
            break;
        case kMetaTrackName:
            if (track.name.empty()) track.name.assign(data.begin(), data.end());
            break;
        case kMetaSetTempo: {
            if (length != 3) {
                cur.Fail(eventOffset, "set-tempo event with " + std::to_string(length) + " data bytes (3 expected)");
                return false;
            }
            const uint32_t micros = static_cast<uint32_t>(data[0]) << 16 | data[1] << 8 | data[2];
            if (micros == 0) {
                cur.Fail(eventOffset, "set-tempo event of 0 microseconds per quarter note");
                return false;
            }
            file.tempos.push_back({tick, micros, eventOffset});
            break;
        }
        default:
            break;  // text, key and time signatures and the like do not change the notes
    }
    return true;
}

bool ReadChannelEvent(ByteCursor& cur, uint8_t status, uint64_t tick, size_t eventOffset, MidiTrack& track,
                      OpenNotes& open, size_t notesBefore, size_t maxNotes) {
    const uint8_t kind = status >> 4;
    const uint8_t channel = status & 0x0f;
    const int dataCount = (kind == 0xc || kind == 0xd) ? 1 : 2;
    uint8_t data[2] = {0, 0};
    for (int i = 0; i < dataCount; ++i) {
        const size_t at = cur.Offset();
        if (!cur.ReadU8(data[i], "channel event data")) return false;
        if (data[i] & 0x80) {
            cur.Fail(at, "data byte " + Hex(data[i]) + " of a channel event has its high bit set");
            return false;
        }
    }
    const bool noteOn = kind == 0x9 && data[1] > 0;
    const bool noteOff = kind == 0x8 || (kind == 0x9 && data[1] == 0);
    if (noteOn) {
        if (notesBefore + track.notes.size() >= maxNotes) {
            cur.Fail(eventOffset, "more than " + std::to_string(maxNotes) +
                                      " notes in the file (the limit is set with --max-notes)");
            return false;
        }
        MidiTrack::Note note;
        note.startTick = note.endTick = tick;
        note.channel = channel;
        note.pitch = data[0];
        note.velocity = data[1];
        note.offset = static_cast<uint32_t>(eventOffset);
        open.Push(Key(channel, data[0]), static_cast<uint32_t>(track.notes.size()));
        track.notes.push_back(note);
        track.channelMask = static_cast<uint16_t>(track.channelMask | 1u << channel);
    } else if (noteOff) {
        // A second note-on of a sounding pitch stacks; each note-off ends the oldest one.
        if (const uint32_t i = open.Pop(Key(channel, data[0])); i != OpenNotes::kNone) track.notes[i].endTick = tick;
    } else if (kind == 0xc && channel != MidiTrack::kDrumChannel && track.program == MidiTrack::kNoProgram) {
        track.program = data[0];
    }
    return true;
}

}  // namespace

bool TrackParser::Parse(ByteCursor& cur, MidiTrack& track, MidiFile& file, size_t maxNotes) {
    uint64_t tick = 0;
    uint8_t running = 0;  // status of the last channel event; 0 when there is none to reuse
    bool endOfTrack = false;
    OpenNotes open;
    size_t notesBefore = 0;
    for (const MidiTrack& t : file.tracks) notesBefore += t.notes.size();
    // A note takes at least three bytes (delta, pitch, velocity under running status): room for
    // that many notes is set aside once, and pages never filled are never touched.
    const size_t room = std::min(cur.Remaining() / 3 + 1, maxNotes > notesBefore ? maxNotes - notesBefore : 0);
    track.notes.reserve(room);
    open.Reserve(room);
    while (!cur.AtEnd() && !endOfTrack) {
        uint32_t delta = 0;
        if (!cur.ReadVlq(delta, "delta time")) return false;
        tick += delta;
        const size_t eventOffset = cur.Offset();
        uint8_t status = 0;
        if (!cur.PeekU8(status, "event")) return false;
        if (status & 0x80) {
            (void)cur.ReadU8(status, "event");
        } else if (running) {
            status = running;  // running status: the data bytes follow directly
        } else {
            cur.Fail(eventOffset, "data byte " + Hex(status) + " where an event must start (no running status)");
            return false;
        }

        if (status == kMeta) {
            // Meta events leave running status alone: writers put markers and text between
            // running-status notes, and no other reading of the following data bytes exists.
            if (!ReadMeta(cur, eventOffset, tick, track, file, endOfTrack)) return false;
        } else if (status == kSysex || status == kSysexEscape) {
            running = 0;  // what follows a system exclusive message must name its status
            uint32_t length = 0;
            std::span<const uint8_t> data;
            if (!cur.ReadVlq(length, "system exclusive length") || !cur.Take(length, data, "system exclusive data"))
                return false;
        } else if (status >= 0xf0) {
            cur.Fail(eventOffset, "status byte " + Hex(status) + " cannot appear in a MIDI file track");
            return false;
        } else {
            running = status;
            if (!ReadChannelEvent(cur, status, tick, eventOffset, track, open, notesBefore, maxNotes)) return false;
        }
    }
    track.endTick = tick;
    if (!endOfTrack)
        file.warnings.push_back("track " + std::to_string(track.index) + " has no end-of-track event");

    size_t unterminated = 0;
    for (size_t key = 0; key < 16 * 128; ++key) {
        for (uint32_t i = open.Pop(key); i != OpenNotes::kNone; i = open.Pop(key)) {
            track.notes[i].endTick = tick;
            track.notes[i].closedAtEnd = true;
            ++unterminated;
        }
    }
    if (unterminated)
        file.warnings.push_back("track " + std::to_string(track.index) + ": " + std::to_string(unterminated) +
                                " note(s) without a note-off, ended with the track");
    return true;
}

}  // namespace songimport
