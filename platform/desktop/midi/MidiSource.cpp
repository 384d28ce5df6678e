/*
 * Picks the input backend from the device string: the raw reader for a path prefix, RtMidi for
 * other non-empty text, otherwise an error.
 */
#include "desktop/midi/MidiSource.h"

#include "desktop/midi/RawMidiSource.h"
#include "desktop/midi/RtMidiSource.h"

namespace desktop {

MidiSource::OpenResult MidiSource::Open(std::string_view device) {
    OpenResult result;
    constexpr std::string_view kRaw = "raw:";
    if (device.starts_with(kRaw)) {
        result.source = RawMidiSource::Open(std::string(device.substr(kRaw.size())), result.error);
        return result;
    }
    // An empty name is a part of every port name, so it would match the first port.
    if (device.empty()) {
        result.error = "MIDI input: no device or port given";
        return result;
    }
#ifdef CLAVORA_HAVE_RTMIDI
    result.source = RtMidiSource::Open(std::string(device), result.error);
#else
    result.error = "MIDI input '" + std::string(device) +
                   "': no MIDI system (built without RtMidi); use raw:PATH";
#endif
    return result;
}

}  // namespace desktop
