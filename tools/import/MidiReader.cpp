/*
 * Walks the chunks of a MIDI file from front to back and builds a MidiFile. ReadHeader must
 * succeed first, as it sets the format and time division; then each 'MTrk' chunk goes to
 * TrackParser through a cursor limited to that chunk, and other chunks are skipped with a warning.
 * The first error ends the read and is copied from the cursor that met it into the result. Use the
 * file in the result only when ok() holds.
 */
#include "tools/import/MidiReader.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "tools/import/ByteCursor.h"
#include "tools/import/TrackParser.h"

namespace songimport {

namespace {

// A chunk type as text, with bytes that are not printable shown in hex.
std::string ChunkName(std::span<const uint8_t> id) {
    // The bytes 4D 54 00 6B come out as 'MT\x00k'. A quote is written in hex as well, so it cannot
    // look like the end of the name.
    std::string name = "'";
    for (uint8_t b : id) {
        if (std::isprint(b) && b != '\'') {
            name += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            name += hex;
        }
    }
    return name + "'";
}

// Reads exactly four bytes of both arguments, so `id` must come from a four-byte Take.
bool Is(std::span<const uint8_t> id, const char* name) {
    for (size_t i = 0; i < 4; ++i)
        if (id[i] != static_cast<uint8_t>(name[i])) return false;
    return true;
}

// The offsets passed to Fail are fixed places in the file: type at 0, length at 4, format at 8,
// track count at 10, time division at 12 and 13.
bool ReadHeader(ByteCursor& cur, MidiFile& file) {
    std::span<const uint8_t> id;
    if (!cur.Take(4, id, "header chunk type")) return false;
    if (!Is(id, "MThd")) {
        cur.Fail(0, "not a Standard MIDI File: starts with " + ChunkName(id) + ", not 'MThd'");
        return false;
    }
    uint32_t length = 0;
    if (!cur.ReadU32(length, "header chunk length")) return false;
    // Six bytes hold the three 16-bit fields, so the reads below cannot run short and their
    // results are ignored. A longer header is accepted; its extra bytes are taken with the body
    // and not looked at.
    if (length < 6) {
        cur.Fail(4, "header chunk of " + std::to_string(length) + " bytes (at least 6 expected)");
        return false;
    }
    std::span<const uint8_t> body;
    if (!cur.Take(length, body, "header chunk")) return false;
    // The body starts at byte 8, after the type and the length.
    ByteCursor header(body, 8);
    uint16_t format = 0, tracks = 0, division = 0;
    (void)header.ReadU16(format, "format");
    (void)header.ReadU16(tracks, "track count");
    (void)header.ReadU16(division, "time division");
    if (format == 2) {
        cur.Fail(8, "format 2 (independent sequences) is not supported; only formats 0 and 1 are");
        return false;
    }
    if (format > 2) {
        cur.Fail(8, "unknown MIDI file format " + std::to_string(format));
        return false;
    }
    file.format = format;
    file.declaredTracks = tracks;
    // The top bit selects the meaning. 0x01E0 has it clear and gives 480 ticks per quarter note;
    // 0xE728 has it set, and its high byte E7 is -25 as a signed byte, so it gives 25 frames per
    // second with 40 ticks each.
    if (division & 0x8000) {
        // SMPTE: the high byte is minus the frame rate, the low byte the ticks per frame.
        const int fps = -static_cast<int>(static_cast<int8_t>(division >> 8));
        const int perFrame = division & 0xff;
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30) {
            cur.Fail(12, "SMPTE time division of " + std::to_string(fps) + " frames per second (24, 25, 29 or 30 expected)");
            return false;
        }
        if (perFrame == 0) {
            cur.Fail(13, "SMPTE time division of 0 ticks per frame");
            return false;
        }
        file.division = {true, 0, fps, perFrame};
    } else {
        // Zero is refused here, as for ticks per frame above, so a file that was read has a
        // nonzero tick division.
        if (division == 0) {
            cur.Fail(12, "time division of 0 ticks per quarter note");
            return false;
        }
        file.division = {false, division, 0, 0};
    }
    return true;
}

}  // namespace

// The default is stated in both classes; the build stops if only one of them is changed.
static_assert(MidiReader::kDefaultMaxNotes == TrackParser::kDefaultMaxNotes);

MidiReader::Result MidiReader::Read(std::span<const uint8_t> bytes, size_t maxNotes) {
    Result result;
    MidiFile& file = result.file;
    ByteCursor cur(bytes);
    if (!ReadHeader(cur, file)) {
        result.error = cur.Error();
        return result;
    }
    while (!cur.AtEnd()) {
        const size_t chunkOffset = cur.Offset();
        std::span<const uint8_t> id, data;
        uint32_t length = 0;
        if (!cur.Take(4, id, "chunk type") || !cur.ReadU32(length, "chunk length")) {
            result.error = cur.Error();
            return result;
        }
        // Checked before Take so that the error points at the length field, four bytes into the
        // chunk, and names the chunk.
        if (cur.Remaining() < length) {
            cur.Fail(chunkOffset + 4, "chunk " + ChunkName(id) + " claims " + std::to_string(length) +
                                          " bytes but only " + std::to_string(cur.Remaining()) + " are left");
            result.error = cur.Error();
            return result;
        }
        const size_t dataOffset = cur.Offset();
        (void)cur.Take(length, data, "chunk data");
        if (!Is(id, "MTrk")) {
            file.warnings.push_back("skipped unknown chunk " + ChunkName(id) + " at byte " + std::to_string(chunkOffset));
            continue;
        }
        MidiTrack track;
        track.index = static_cast<int>(file.tracks.size());
        track.offset = chunkOffset;
        // Starting at dataOffset makes the offsets in track errors count from the start of the
        // file, not of the chunk.
        ByteCursor trackCursor(data, dataOffset);
        if (!TrackParser::Parse(trackCursor, track, file, maxNotes)) {
            result.error = trackCursor.Error();
            return result;
        }
        file.tracks.push_back(std::move(track));
    }
    if (file.tracks.empty()) {
        cur.Fail(bytes.size(), "no track chunk ('MTrk') in the file");
        result.error = cur.Error();
        return result;
    }
    // A wrong count is only a warning: the tracks found are kept, whether more or fewer than
    // announced.
    if (static_cast<int>(file.tracks.size()) != file.declaredTracks)
        file.warnings.push_back("the header announces " + std::to_string(file.declaredTracks) + " track(s), the file has " +
                                std::to_string(file.tracks.size()));
    return result;
}

}  // namespace songimport
