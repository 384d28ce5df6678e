#pragma once
// Turns a raw MIDI byte stream into events: note-on/off (a note-on with velocity 0 is a
// note-off), the sustain pedal (controller 64) and other control changes, with running status.
//
// The parser is a stream decoder: a message split across two Feed calls is completed by the
// second. Real-time bytes (0xF8-0xFF: clock, active sensing, ...) are ignored wherever they occur,
// even inside another message; system exclusive is skipped up to its end (or the next status
// byte); other system messages, program change, aftertouch and pitch bend are consumed and not
// reported. A message cut short by a new status byte is dropped, and data bytes with no status to
// belong to are skipped, so garbage never derails the messages that follow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "desktop/midi/MidiEvent.h"

namespace desktop {

class MidiParser {
  public:
    // Appends the events completed by `bytes` to `out`, all stamped with `time`.
    void Feed(std::span<const uint8_t> bytes, MidiEvent::Clock::time_point time,
              std::vector<MidiEvent>& out);
    // Forgets running status and any partial message.
    void Reset();

    // Bytes skipped so far: stray data bytes and those of dropped, cut-short messages.
    [[nodiscard]] uint64_t SkippedBytes() const { return skipped_; }

  private:
    void Status(uint8_t byte);
    void Complete(MidiEvent::Clock::time_point time, std::vector<MidiEvent>& out);

    uint8_t status_ = 0;  // status of the message being read; 0 when none
    uint8_t needed_ = 0;  // data bytes that status takes
    uint8_t count_ = 0;   // data bytes read so far
    uint8_t data_[2] = {0, 0};
    bool inSysex_ = false;
    uint64_t skipped_ = 0;
};

}  // namespace desktop
