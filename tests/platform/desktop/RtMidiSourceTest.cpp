/*
 * Checks how a MIDI port is found by name, read and followed through RtMidi, and what a build
 * without RtMidi answers instead. CLAVORA_HAVE_RTMIDI selects the tests at compile time; with it
 * defined, the presence of /dev/snd/seq decides at run time which of the two tests runs and which
 * is skipped. The replug test plays a virtual port into the source and keeps polling, both for
 * events and for changes of connection.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "desktop/midi/MidiSource.h"
#include "desktop/midi/RtMidiSource.h"

#ifdef CLAVORA_HAVE_RTMIDI
#include <rtmidi/RtMidi.h>
#endif

namespace {

using desktop::MidiEvent;
using desktop::MidiEventType;
using desktop::MidiSource;
using desktop::RtMidiSource;
using namespace std::chrono_literals;

bool HaveSequencer() { return std::filesystem::exists("/dev/snd/seq"); }

#ifdef CLAVORA_HAVE_RTMIDI

TEST(RtMidiSourceTest, WithoutASequencerSaysThereIsNoMidiSystem) {
    if (HaveSequencer()) GTEST_SKIP() << "an ALSA sequencer exists here (/dev/snd/seq)";
    const auto ports = RtMidiSource::ListPorts();
    EXPECT_TRUE(ports.ports.empty());
    EXPECT_NE(ports.error.find("no MIDI system"), std::string::npos) << ports.error;

    const auto opened = MidiSource::Open("Digital Piano");
    EXPECT_FALSE(opened.source);
    // The message has to give the cause and also repeat the port that was asked for.
    EXPECT_NE(opened.error.find("no MIDI system"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find("Digital Piano"), std::string::npos) << opened.error;
}

std::vector<MidiEvent> PollFor(MidiSource& source, size_t count) {
    std::vector<MidiEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : source.Poll()) events.push_back(e);
        std::this_thread::sleep_for(1ms);
    }
    return events;
}

bool PollUntilConnected(RtMidiSource& source, bool connected) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Events returned by these polls are thrown away, so a test must send its notes only after
    // this has returned.
    while (source.IsConnected() != connected && std::chrono::steady_clock::now() < deadline) {
        (void)source.Poll();
        std::this_thread::sleep_for(10ms);
    }
    return source.IsConnected() == connected;
}

// A virtual output port stands in for a keyboard: it appears, plays and is unplugged.
TEST(RtMidiSourceTest, ReadsAPortByPartOfItsNameAndFollowsItAcrossReplugs) {
    if (!HaveSequencer()) GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq missing)";
    auto keyboard = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Clavora Test Keyboard");
    keyboard->openVirtualPort("Test Keys");

    std::string error;
    // The lower-case text must match the port "Test Keys", so the search ignores case and accepts
    // part of a name.
    auto source = RtMidiSource::Open("test keys", error);
    ASSERT_TRUE(source) << error;
    // A message sent before the source is attached to the port would reach nobody, so the
    // connection comes first.
    ASSERT_TRUE(PollUntilConnected(*source, true));
    EXPECT_NE(source->PortName().find("Test Keys"), std::string::npos);
    EXPECT_NE(RtMidiSource::ListPorts().ports.size(), 0u);

    // The second message is a note on with velocity 0, which must be delivered as a note off.
    const std::vector<unsigned char> on = {0x90, 60, 100}, off = {0x90, 60, 0};
    keyboard->sendMessage(&on);
    keyboard->sendMessage(&off);
    auto events = PollFor(*source, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, MidiEventType::NoteOn);
    EXPECT_EQ(events[1].type, MidiEventType::NoteOff);

    keyboard.reset();  // unplugged
    // The loss must be seen before the port returns; otherwise the next wait could succeed on the
    // old connection.
    ASSERT_TRUE(PollUntilConnected(*source, false));
    keyboard = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Clavora Test Keyboard");
    keyboard->openVirtualPort("Test Keys");
    ASSERT_TRUE(PollUntilConnected(*source, true));
    const std::vector<unsigned char> pedal = {0xB0, 64, 127};
    keyboard->sendMessage(&pedal);
    events = PollFor(*source, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, MidiEventType::SustainOn);
}

#else

TEST(RtMidiSourceTest, WithoutRtMidiTheSpecNamesTheAlternative) {
    const auto opened = MidiSource::Open("Digital Piano");
    EXPECT_FALSE(opened.source);
    // Without RtMidi a port name cannot be opened, so the error must point to the raw: form.
    EXPECT_NE(opened.error.find("raw:"), std::string::npos) << opened.error;
}

#endif

}  // namespace
