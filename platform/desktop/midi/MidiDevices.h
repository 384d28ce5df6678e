#pragma once
// The MIDI keyboards a learner can choose from: raw MIDI character devices (/dev/midi*,
// /dev/snd/midiC*D*) and the ports of the system's MIDI service. Each comes with the value
// MidiSource::Open takes for it.
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

struct MidiDeviceChoice {
    std::string input;   // for MidiSource::Open and --midi-in: "raw:/dev/midi1", or a port name
    std::string label;  // what a list shows
};

// The raw devices under `devRoot` (normally /dev), sorted by path.
[[nodiscard]] std::vector<MidiDeviceChoice> RawMidiDevices(const std::filesystem::path& devRoot);

// A port name without the client:port numbers the MIDI service appends ("Piano MIDI 1 20:0" →
// "Piano MIDI 1"): those change when the keyboard is plugged in again, the rest does not.
[[nodiscard]] std::string StablePortName(const std::string& port);

struct MidiDeviceList {
    std::vector<MidiDeviceChoice> devices;
    std::string error;  // why the MIDI service's ports could not be listed, if they could not
};
// The raw devices under /dev, then the MIDI service's ports.
[[nodiscard]] MidiDeviceList ListMidiDevices();

}  // namespace desktop
