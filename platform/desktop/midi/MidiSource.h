#pragma once
// Where MIDI key presses come from: a raw byte device or FIFO, or a port of the system's MIDI
// service. Sources may read on a thread of their own; Poll hands over what arrived since the
// last call, on the main thread, with the time each message was received.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/midi/MidiEvent.h"

namespace desktop {

class MidiSource {
  public:
    virtual ~MidiSource() = default;

    // Events received since the previous call, oldest first.
    [[nodiscard]] virtual std::vector<MidiEvent> Poll() = 0;
    // What the source reads, e.g. "raw:/dev/midi1" or "rtmidi:Digital Piano".
    [[nodiscard]] virtual std::string Name() const = 0;
    // The device or port is open right now; sources reopen it when it comes back.
    [[nodiscard]] virtual bool IsConnected() const = 0;

    struct OpenResult {
        std::unique_ptr<MidiSource> source;
        std::string error;  // set when source is null
    };
    // Opens the source a --midi-in value names: "raw:PATH" reads bytes from a character device
    // (/dev/midi*, /dev/snd/midiC*D*) or FIFO; anything else names a MIDI port (a
    // case-insensitive part of its name).
    [[nodiscard]] static OpenResult Open(std::string_view device);
};

}  // namespace desktop
