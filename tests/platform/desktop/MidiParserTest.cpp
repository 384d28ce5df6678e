/*
 * Feeds raw MIDI bytes to MidiParser and checks the events that come out. A table of byte
 * sequences covers the message kinds, and each row is decoded both in one call and a byte at a
 * time, because the parser keeps running status and half-read messages between calls to Feed. Feed
 * appends to the caller's vector, so a test that reuses one sees earlier events as well. Further
 * tests cover timestamps, Reset and recovery from random input.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "desktop/midi/MidiParser.h"

namespace {

using desktop::MidiEvent;
using desktop::MidiEventType;
using desktop::MidiParser;
using Type = MidiEventType;

struct Expected {
    Type type;
    uint8_t channel, number, value;
};

// Readable text for failure messages, since gtest would print these structs as raw bytes.
std::string Describe(const std::vector<Expected>& events) {
    std::string text;
    for (const auto& e : events)
        text += "{" + std::to_string(static_cast<int>(e.type)) + " ch" + std::to_string(e.channel) +
                " " + std::to_string(e.number) + " " + std::to_string(e.value) + "} ";
    return text;
}

// Drops the time, which the table can't know in advance, so that events compare directly with the
// expected rows.
std::vector<Expected> Strip(const std::vector<MidiEvent>& events) {
    std::vector<Expected> out;
    for (const auto& e : events) out.push_back({e.type, e.channel, e.number, e.value});
    return out;
}

// Declared in the same namespace as Expected so that the vector comparison inside EXPECT_EQ finds
// it by argument lookup.
bool operator==(const Expected& a, const Expected& b) {
    return a.type == b.type && a.channel == b.channel && a.number == b.number && a.value == b.value;
}

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<Expected> events;
    // Data bytes that belong to no complete message. As the rows show, sysex content and the data
    // of consumed messages such as program change are not counted.
    uint64_t skipped = 0;
};

// Bytes from 0x80 up are status bytes, and for channel messages the low four bits are the channel:
// 0x9F is a note on for channel 15. In "running status", 62 90 reuses the earlier 0x90. In "system
// common cancels running status", 0xF2 takes the two zeros as its own data, so 62 and 100 have no
// status left and count as 2 skipped bytes.
const Case kCases[] = {
    {"note on", {0x90, 60, 100}, {{Type::NoteOn, 0, 60, 100}}},
    {"note off", {0x80, 60, 64}, {{Type::NoteOff, 0, 60, 64}}},
    {"note on with velocity 0 is a note off", {0x90, 60, 0}, {{Type::NoteOff, 0, 60, 0}}},
    {"channel is kept",
     {0x9F, 21, 1, 0x85, 108, 127},
     {{Type::NoteOn, 15, 21, 1}, {Type::NoteOff, 5, 108, 127}}},
    {"running status",
     {0x90, 60, 100, 62, 90, 60, 0},
     {{Type::NoteOn, 0, 60, 100}, {Type::NoteOn, 0, 62, 90}, {Type::NoteOff, 0, 60, 0}}},
    {"running status of note off",
     {0x80, 60, 10, 62, 20},
     {{Type::NoteOff, 0, 60, 10}, {Type::NoteOff, 0, 62, 20}}},
    {"sustain on at 64 and above, off below",
     {0xB0, 64, 127, 64, 64, 64, 63, 64, 0},
     {{Type::SustainOn, 0, 64, 127},
      {Type::SustainOn, 0, 64, 64},
      {Type::SustainOff, 0, 64, 63},
      {Type::SustainOff, 0, 64, 0}}},
    {"other controllers",
     {0xB3, 7, 100, 0xB0, 67, 127},
     {{Type::ControlChange, 3, 7, 100}, {Type::ControlChange, 0, 67, 127}}},
    {"real-time bytes inside a message",
     {0x90, 0xF8, 60, 0xFE, 100, 0xFF},
     {{Type::NoteOn, 0, 60, 100}}},
    {"real-time bytes keep running status",
     {0xFA, 0x90, 60, 100, 0xF8, 62, 0xFC, 100},
     {{Type::NoteOn, 0, 60, 100}, {Type::NoteOn, 0, 62, 100}}},
    {"sysex is skipped",
     {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x90, 60, 100},
     {{Type::NoteOn, 0, 60, 100}}},
    {"sysex data that looks like running status",
     {0x90, 60, 100, 0xF0, 62, 100, 0xF7, 64, 100},
     {{Type::NoteOn, 0, 60, 100}},
     2},
    {"real-time inside sysex",
     {0xF0, 0x01, 0xF8, 0x02, 0xF7, 0x80, 60, 0},
     {{Type::NoteOff, 0, 60, 0}}},
    {"sysex ended by a status byte",
     {0xF0, 0x01, 0x02, 0x90, 60, 100},
     {{Type::NoteOn, 0, 60, 100}}},
    {"message cut short by a new status is dropped",
     {0x90, 60, 0x80, 61, 40},
     {{Type::NoteOff, 0, 61, 40}},
     1},
    {"stray data bytes before any status",
     {60, 100, 0x90, 60, 100},
     {{Type::NoteOn, 0, 60, 100}},
     2},
    {"stray end of exclusive", {0xF7, 0x90, 60, 100}, {{Type::NoteOn, 0, 60, 100}}},
    {"program change takes one data byte",
     {0xC0, 5, 6, 0x90, 60, 100},
     {{Type::NoteOn, 0, 60, 100}}},
    {"channel pressure takes one data byte",
     {0xD0, 60, 100, 0x90, 62, 100},
     {{Type::NoteOn, 0, 62, 100}}},
    {"pitch bend and aftertouch are consumed",
     {0xE0, 0, 64, 0xA0, 60, 10, 0x90, 60, 100},
     {{Type::NoteOn, 0, 60, 100}}},
    {"system common cancels running status",
     {0x90, 60, 100, 0xF2, 0, 0, 62, 100},
     {{Type::NoteOn, 0, 60, 100}},
     2},
    {"quarter frame then note", {0xF1, 0x10, 0x90, 60, 100}, {{Type::NoteOn, 0, 60, 100}}},
    {"tune request has no data", {0xF6, 60, 100}, {}, 2},
    {"incomplete message waits for more", {0x90, 60}, {}},
    {"nothing", {}, {}},
};

TEST(MidiParserTest, DecodesByteSequences) {
    const auto time = MidiEvent::Clock::now();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        MidiParser whole;
        std::vector<MidiEvent> events;
        whole.Feed(c.bytes, time, events);
        EXPECT_EQ(Strip(events), c.events) << Describe(Strip(events));
        EXPECT_EQ(whole.SkippedBytes(), c.skipped);
        for (const auto& e : events) EXPECT_EQ(e.time, time);

        // A stream read a byte at a time decodes the same.
        MidiParser bytewise;
        std::vector<MidiEvent> split;
        for (const uint8_t byte : c.bytes) bytewise.Feed({&byte, 1}, time, split);
        EXPECT_EQ(Strip(split), c.events) << Describe(Strip(split));
    }
}

TEST(MidiParserTest, MessageCompletedByALaterReadTakesThatReadsTime) {
    MidiParser parser;
    std::vector<MidiEvent> events;
    const auto first = MidiEvent::Clock::now();
    // A made-up later time, so the test needs no waiting.
    const auto second = first + std::chrono::milliseconds(5);
    const uint8_t head[] = {0x90, 60};
    const uint8_t tail[] = {100};
    parser.Feed(head, first, events);
    // Status and note alone give no event; they are held until the velocity arrives.
    EXPECT_TRUE(events.empty());
    parser.Feed(tail, second, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].time, second);
}

TEST(MidiParserTest, ResetForgetsRunningStatusAndPartialMessages) {
    MidiParser parser;
    std::vector<MidiEvent> events;
    // One whole note on, then 62 as the start of another under running status. Without Reset the
    // 64 fed next would complete it as note 62 with velocity 64. After Reset both 64 and 100 are
    // dropped, and the next event comes from 0x80.
    const uint8_t before[] = {0x90, 60, 100, 62};
    parser.Feed(before, {}, events);
    parser.Reset();
    const uint8_t after[] = {64, 100, 0x80, 60, 0};
    parser.Feed(after, {}, events);
    // The first event was decoded before the Reset, which leaves events already handed out alone.
    EXPECT_EQ(Strip(events),
              (std::vector<Expected>{{Type::NoteOn, 0, 60, 100}, {Type::NoteOff, 0, 60, 0}}));
}

TEST(MidiParserTest, RandomGarbageYieldsOnlyValidEventsAndResynchronises) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        // Evaluated as 1 + ((round * 7) % 300), so the length lies between 1 and 300 and is never
        // zero.
        std::vector<uint8_t> garbage(1 + round * 7 % 300);
        for (auto& b : garbage) b = static_cast<uint8_t>(byte(random));
        MidiParser parser;
        std::vector<MidiEvent> events;
        parser.Feed(garbage, {}, events);
        for (const auto& e : events) {
            // Channels have 4 bits and data bytes 7, so larger values would mean that a status
            // byte was taken for data.
            ASSERT_LT(e.channel, 16);
            ASSERT_LT(e.number, 128);
            ASSERT_LT(e.value, 128);
        }
        // Whatever state the garbage left, a status byte starts over.
        events.clear();
        // The garbage may end inside a sysex or a half-read message. The status 0x91 must abandon
        // either, so exactly one event for channel 1 is expected.
        const uint8_t note[] = {0x91, 64, 99};
        parser.Feed(note, {}, events);
        ASSERT_EQ(Strip(events), (std::vector<Expected>{{Type::NoteOn, 1, 64, 99}}))
            << "round " << round;
    }
}

}  // namespace
