// Malformed, truncated and hostile MIDI bytes: always an error naming the offset, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "tools/MidiBytes.h"
#include "tools/import/MidiReader.h"
#include "tools/import/TrackParser.h"

namespace import_testing {
namespace {

using songimport::MidiReader;
using Track = MidiBytes::Track;

// This holds for files built by MidiBytes::File, whose header body is always 6 bytes: 8 + 6 + 8 =
// 22.
constexpr size_t kTrackData = 22;  // header chunk (14 bytes) and the first track chunk's header (8)

// The length is written as given and not compared with the body, so a case can claim 6 bytes and
// supply 3. MidiBytes::Chunk cannot do this, as it takes the length from the data.
Bytes Header(uint32_t length, std::initializer_list<uint8_t> body) {
    Bytes out{'M', 'T', 'h', 'd'};
    MidiBytes::Put32(out, length);
    out.insert(out.end(), body);
    return out;
}

// A one-track file whose track chunk holds exactly `data`.
Bytes WithTrackData(std::initializer_list<uint8_t> data) {
    // Setting the bytes directly bypasses the event builders, so a cut delta or a missing
    // end-of-track event reaches the reader unchanged.
    Track t;
    t.bytes = data;
    return MidiBytes::File(0, 96, {t});
}

// The bytes are taken by value, so the caller's array stays as it was and can serve in several
// cases.
Bytes Appended(Bytes bytes, std::initializer_list<uint8_t> tail) {
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// The offset counts from the start of the file, not of the chunk, which is why cases inside a
// track add kTrackData.
struct BadCase {
    const char* name;
    Bytes bytes;
    size_t offset;
    const char* message;  // part of the error text
};

TEST(MidiReaderErrorsTest, EachBadInputNamesItsOffset) {
    // A delta of 0 and an end-of-track event make the smallest track used here, 26 bytes as a
    // file. A second chunk's length field therefore lies at 30, past its four type letters.
    const Bytes valid = WithTrackData({0x00, 0xff, 0x2f, 0x00});
    // Which byte is named depends on the fault. A cut field of fixed size is reported at its
    // start: a header length with two of its four bytes gives 4. A cut delta or a missing event
    // byte is reported where the bytes run out, as in the cut note-on at kTrackData + 3. A
    // complete event with a bad value points to its status byte. In the SMPTE cases the rate is a
    // negative byte: 0xe9 is -23, a rate that is refused, and 0xe7 is -25, which passes so that
    // the tick count is reached.
    const std::vector<BadCase> cases = {
        {"empty file", {}, 0, "truncated header chunk type"},
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 4}, 0, "not a Standard MIDI File"},
        {"header chunk type cut", {'M', 'T'}, 0, "truncated header chunk type"},
        {"header length cut", {'M', 'T', 'h', 'd', 0, 0}, 4, "truncated header chunk length"},
        {"header too short", Header(4, {0, 0, 0, 1}), 4, "header chunk of 4 bytes"},
        {"header body cut", Header(6, {0, 0, 0}), 8, "truncated header chunk"},
        {"format 2", Header(6, {0, 2, 0, 1, 0, 96}), 8, "format 2"},
        {"unknown format", Header(6, {0, 7, 0, 1, 0, 96}), 8, "unknown MIDI file format 7"},
        {"zero ticks per quarter", Header(6, {0, 0, 0, 1, 0, 0}), 12, "0 ticks per quarter"},
        {"SMPTE rate 23", Header(6, {0, 0, 0, 1, 0xe9, 10}), 12, "23 frames per second"},
        {"SMPTE zero ticks per frame", Header(6, {0, 0, 0, 1, 0xe7, 0}), 13, "0 ticks per frame"},
        {"no track chunk", Header(6, {0, 0, 0, 1, 0, 96}), 14, "no track chunk"},
        {"chunk header cut", Appended(Header(6, {0, 0, 0, 1, 0, 96}), {'M', 'T', 'r'}), 14, "truncated chunk type"},
        {"chunk length cut", Appended(Header(6, {0, 0, 0, 1, 0, 96}), {'M', 'T', 'r', 'k', 0, 0}), 18,
         "truncated chunk length"},
        {"chunk longer than the file", Appended(Header(6, {0, 0, 0, 1, 0, 96}), {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0}),
         18, "claims 256 bytes but only 1"},
        {"second chunk longer than the file", Appended(valid, {'M', 'T', 'r', 'k', 0xff, 0xff, 0xff, 0xff}),
         valid.size() + 4, "claims 4294967295 bytes"},
        {"data byte before any status", WithTrackData({0x00, 0x3c, 0x40}), kTrackData + 1, "no running status"},
        {"note-on cut", WithTrackData({0x00, 0x90, 0x3c}), kTrackData + 3, "truncated channel event data"},
        {"data byte with high bit", WithTrackData({0x00, 0x90, 0x3c, 0x80}), kTrackData + 3, "high bit set"},
        {"delta of five bytes", WithTrackData({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3c, 0x40}), kTrackData,
         "longer than 4 bytes"},
        {"delta cut", WithTrackData({0x00, 0x90, 0x3c, 0x40, 0x81, 0x81}), kTrackData + 6, "delta time"},
        {"event missing after delta", WithTrackData({0x00}), kTrackData + 1, "truncated event"},
        {"meta type cut", WithTrackData({0x00, 0xff}), kTrackData + 2, "meta event type"},
        {"meta length cut", WithTrackData({0x00, 0xff, 0x03, 0x82}), kTrackData + 4, "meta event length"},
        {"meta data past the chunk", WithTrackData({0x00, 0xff, 0x03, 0x10, 'a', 'b'}), kTrackData + 4,
         "truncated meta event data"},
        {"set-tempo of two bytes", WithTrackData({0x00, 0xff, 0x51, 0x02, 0x07, 0xa1}), kTrackData + 1,
         "set-tempo event with 2 data bytes"},
        {"set-tempo of zero", WithTrackData({0x00, 0xff, 0x51, 0x03, 0, 0, 0}), kTrackData + 1, "0 microseconds"},
        {"sysex past the chunk", WithTrackData({0x00, 0xf0, 0x7f, 0x01}), kTrackData + 3,
         "truncated system exclusive data"},
        {"sysex length cut", WithTrackData({0x00, 0xf7, 0xff}), kTrackData + 3, "system exclusive length"},
        {"real-time byte in a track", WithTrackData({0x00, 0xf8}), kTrackData + 1, "status byte 0xf8"},
        {"song position in a track", WithTrackData({0x00, 0xf2, 0x00, 0x00}), kTrackData + 1, "status byte 0xf2"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MidiReader::Result r = MidiReader::Read(c.bytes);
        // The error may be read only after a failed read, so a case that unexpectedly succeeds
        // ends the test here, and the trace names it.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->offset, c.offset) << r.error->Text();
        EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->Text();
        // This is a substring search, so "byte 1" would also be found in "byte 12"; the exact
        // offset is checked above.
        EXPECT_NE(r.error->Text().find("byte " + std::to_string(c.offset)), std::string::npos) << r.error->Text();
    }
}

// The note limit counts the notes of all tracks; the error names the first note too many and
// the option that sets the limit.
TEST(MidiReaderErrorsTest, NotesBeyondTheLimitAreAnError) {
    // Each track gets half of the limit, so neither exceeds it alone and only a count across both
    // tracks can reach it.
    const size_t limit = 5000;
    Track first, second;
    // The first note carries the status byte that the shorter notes below depend on, and the loop
    // starts at 1 to count it.
    first.On(0, 0, 60, 1);
    for (size_t i = 1; i < limit / 2; ++i) first.Raw(0, {60, 1});  // running status: 3 bytes a note
    second.On(0, 1, 60, 1);
    for (size_t i = 1; i < limit - limit / 2; ++i) second.Raw(0, {60, 1});
    // End() appends to the first track itself, so that track is already complete when it is used
    // again below. The second stays open for one more note, and the reader accepts it without an
    // end-of-track event.
    Bytes bytes = MidiBytes::File(1, 96, {first.End(), second});
    MidiReader::Result r = MidiReader::Read(bytes, limit);
    ASSERT_TRUE(r.ok()) << r.error->Text();
    EXPECT_EQ(r.file.tracks[0].notes.size() + r.file.tracks[1].notes.size(), limit);

    // Exactly one note too many. It takes three bytes, delta, pitch and velocity, so its pitch
    // byte lies two from the end of the file, and that is the offset expected below.
    second.Raw(0, {61, 1});
    bytes = MidiBytes::File(1, 96, {first, second});
    r = MidiReader::Read(bytes, limit);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->offset, bytes.size() - 2);
    EXPECT_NE(r.error->message.find("more than 5000 notes in the file (the limit is set with --max-notes)"),
              std::string::npos)
        << r.error->Text();
    EXPECT_TRUE(MidiReader::Read(bytes).ok()) << "the default limit is far above";
}

// A file that uses every kind of event the reader knows.
Bytes RichFile() {
    // The right hand closes a note by velocity 0 and lets pitch 64 overlap itself; the drum note
    // at the end of the left track has no note-off. The system exclusive event ends running
    // status, so the next note must state its status again.
    Track conductor, right, left;
    conductor.Name("Song").Tempo(0, 500000).Raw(0, {0xff, 0x58, 0x04, 4, 2, 24, 8}).Tempo(960, 400000).End(960);
    right.Name("Piano RH").Program(0, 0, 0).Raw(0, {0xf0, 0x02, 0x7e, 0xf7});
    right.On(0, 0, 60, 90).Raw(240, {60, 0}).Raw(0, {64, 80}).On(120, 0, 64, 70).Off(120, 0, 64).Off(0, 0, 64).End();
    left.Name("Piano LH").On(0, 1, 48, 60).Raw(480, {0xb1, 64, 127}).Off(480, 1, 48).On(0, 9, 36, 100).End(100);
    return MidiBytes::File(1, 480, {conductor, right, left});
}

// Every prefix of a good file: an error inside the bytes read, or (cut at a chunk boundary) a
// file with fewer tracks.
TEST(MidiReaderErrorsTest, EveryTruncationIsAnErrorWithinTheBytes) {
    const Bytes full = RichFile();
    ASSERT_TRUE(MidiReader::Read(full).ok());
    size_t errors = 0;
    // The loop stops one short of the full size, since the whole file is valid and has three
    // tracks.
    for (size_t n = 0; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        MidiReader::Result r = MidiReader::Read(cut);
        if (r.ok()) {
            EXPECT_LT(r.file.tracks.size(), 3u) << "cut at " << n;
            continue;
        }
        ++errors;
        // The offset may equal n: a read that runs out of bytes points just past the last one.
        EXPECT_LE(r.error->offset, n) << "cut at " << n << ": " << r.error->Text();
        EXPECT_FALSE(r.error->message.empty());
    }
    // Two cuts are valid, after the first and after the second track chunk. The header alone fails
    // for want of a track, and a cut inside a chunk contradicts its length. The bound leaves room
    // for one more.
    EXPECT_GT(errors, full.size() - 4) << "only cuts right after the first or second track chunk read back";
}

// Random corruption (fixed seed): reads complete with a result or an error inside the file.
TEST(MidiReaderErrorsTest, CorruptedBytesNeverCrash) {
    const Bytes full = RichFile();
    // The standard fixes the output of mt19937 for a given seed, so a failing round can be
    // repeated on another platform.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = full;
        // Rounds cycle through 1 to 4 replaced bytes: round 0 replaces one, round 3 four, round 4
        // one again. A draw may hit the same place twice or write the value already there.
        const int flips = 1 + round % 4;
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        MidiReader::Result r = MidiReader::Read(bytes);
        if (!r.ok()) {
            EXPECT_LE(r.error->offset, bytes.size());
            continue;
        }
        for (const auto& track : r.file.tracks)
            for (const auto& note : track.notes) {
                // Damage may still leave a readable file, so accepted notes are checked too. No
                // note may end before it starts, and its offset must name a real byte, hence
                // strictly less, where an error may also point to the end.
                EXPECT_LE(note.startTick, note.endTick);
                EXPECT_LT(note.offset, bytes.size());
            }
    }
}

}  // namespace
}  // namespace import_testing
