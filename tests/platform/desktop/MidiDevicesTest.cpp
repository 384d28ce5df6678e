// The MIDI keyboards offered for choosing: raw devices found by name under a device folder, and
// port names without the numbers that change on every plug-in.
#include "desktop/midi/MidiDevices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

TEST(MidiDevicesTest, RawDevicesAreFoundByTheirNamesOnly) {
    testing_support::TempDir dev;
    std::filesystem::create_directories(dev.Path() / "snd");
    std::filesystem::create_directories(dev.Path() / "midi3");  // a folder, not a device
    for (const char* name : {"midi1", "midi", "midifoo", "midi10", "snd/midiC1D0", "snd/midiC1",
                             "snd/pcmC0D0p", "snd/midiCxD0", "snd/seq", "dsp"})
        std::ofstream(dev.Path() / name).put('\n');

    std::vector<std::string> inputs;
    for (const auto& d : desktop::RawMidiDevices(dev.Path())) {
        inputs.push_back(d.input);
        EXPECT_EQ("raw:" + d.label, d.input);
    }
    const std::string root = dev.Path().string();
    EXPECT_EQ(inputs, (std::vector<std::string>{"raw:" + root + "/midi1", "raw:" + root + "/midi10",
                                               "raw:" + root + "/snd/midiC1D0"}));
    EXPECT_TRUE(desktop::RawMidiDevices(dev.Path() / "missing").empty());
}

TEST(MidiDevicesTest, PortNamesLoseTheirClientAndPortNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        {"Digital Piano:Digital Piano MIDI 1 20:0", "Digital Piano:Digital Piano MIDI 1"},
        {"Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
        {"Keys 1:2:3", "Keys 1:2:3"},  // no space before the numbers: kept
        {"Keys 20:", "Keys 20:"},
        {"Keys a:0", "Keys a:0"},
        {"Keys", "Keys"},
        {"", ""},
    };
    for (const auto& [port, stable] : cases) EXPECT_EQ(desktop::StablePortName(port), stable) << port;
}

}  // namespace
