#pragma once
// One thing a MIDI keyboard did, as the desktop shell hands it to the app.
#include <chrono>
#include <cstdint>

namespace desktop {

enum class MidiEventType : uint8_t {
    NoteOn,         // number = key (60 = middle C), value = velocity 1-127
    NoteOff,        // number = key, value = release velocity (0 for a note-on with velocity 0)
    SustainOn,      // controller 64 at 64 or above; number = 64, value = controller value
    SustainOff,     // controller 64 below 64
    ControlChange,  // any other controller: number = controller, value = its value
};

struct MidiEvent {
    using Clock = std::chrono::steady_clock;

    MidiEventType type = MidiEventType::NoteOn;
    uint8_t channel = 0;  // 0-15
    uint8_t number = 0;
    uint8_t value = 0;
    Clock::time_point time{};  // when the bytes were received

    bool operator==(const MidiEvent&) const = default;
};

}  // namespace desktop
