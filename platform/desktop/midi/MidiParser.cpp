#include "desktop/midi/MidiParser.h"

namespace desktop {
namespace {

// Data bytes following a channel or system common status byte.
uint8_t DataBytes(uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:  // program change
        case 0xD0:  // channel pressure
            return 1;
        case 0xF0:
            switch (status) {
                case 0xF1:
                    return 1;  // time code quarter frame
                case 0xF2:
                    return 2;  // song position
                case 0xF3:
                    return 1;  // song select
                default:
                    return 0;  // tune request, undefined
            }
        default:
            return 2;  // note off/on, poly pressure, control change, pitch bend
    }
}

constexpr uint8_t kSustainController = 64;

}  // namespace

void MidiParser::Reset() {
    status_ = 0;
    needed_ = 0;
    count_ = 0;
    inSysex_ = false;
}

void MidiParser::Feed(std::span<const uint8_t> bytes, MidiEvent::Clock::time_point time,
                      std::vector<MidiEvent>& out) {
    for (const uint8_t byte : bytes) {
        if (byte >= 0xF8) continue;  // real-time: may sit anywhere, changes nothing
        if (inSysex_) {
            if (byte < 0x80) continue;
            inSysex_ = false;
            if (byte == 0xF7) continue;
            // Any other status byte ends the exclusive message and starts its own.
        }
        if (byte >= 0x80) {
            Status(byte);
            continue;
        }
        if (status_ == 0) {
            ++skipped_;
            continue;
        }
        data_[count_++] = byte;
        if (count_ == needed_) Complete(time, out);
    }
}

void MidiParser::Status(uint8_t byte) {
    skipped_ += count_;  // a message still waiting for data is cut short
    count_ = 0;
    if (byte == 0xF0) {
        inSysex_ = true;
        status_ = 0;
        return;
    }
    if (byte == 0xF7) {  // end of exclusive with no exclusive open
        status_ = 0;
        return;
    }
    status_ = byte;
    needed_ = DataBytes(byte);
    // System common messages cancel running status; those without data end here.
    if (byte >= 0xF0 && needed_ == 0) status_ = 0;
}

void MidiParser::Complete(MidiEvent::Clock::time_point time, std::vector<MidiEvent>& out) {
    count_ = 0;
    const uint8_t kind = status_ & 0xF0;
    if (status_ >= 0xF0) {
        status_ = 0;  // no running status after a system message
        return;
    }
    MidiEvent event;
    event.channel = status_ & 0x0F;
    event.number = data_[0];
    event.value = needed_ > 1 ? data_[1] : 0;
    event.time = time;
    switch (kind) {
        case 0x80:
            event.type = MidiEventType::NoteOff;
            break;
        case 0x90:
            event.type = event.value > 0 ? MidiEventType::NoteOn : MidiEventType::NoteOff;
            break;
        case 0xB0:
            if (event.number == kSustainController)
                event.type =
                    event.value >= 64 ? MidiEventType::SustainOn : MidiEventType::SustainOff;
            else
                event.type = MidiEventType::ControlChange;
            break;
        default:
            return;  // aftertouch, program change, pitch bend
    }
    out.push_back(event);
}

}  // namespace desktop
