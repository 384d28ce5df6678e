#pragma once
// Reads a port of the system's MIDI service (ALSA sequencer, JACK) through RtMidi.
//
// The port is chosen by a case-insensitive part of its name. Poll rescans the ports about once
// a second: a port that disappeared (a keyboard unplugged) is closed, and the first port
// matching the name is opened again when one shows up. Messages arrive on RtMidi's thread, are
// parsed and stamped there and reach Poll through a lock-free queue.
//
// Only built with RtMidi (CLAVORA_HAVE_RTMIDI); MidiSource::Open says so otherwise.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/midi/MidiEvent.h"
#include "desktop/midi/MidiParser.h"
#include "desktop/midi/MidiSource.h"
#include "desktop/util/SpscQueue.h"

class RtMidiIn;

namespace desktop {

class RtMidiSource : public MidiSource {
  public:
    struct PortList {
        std::vector<std::string> ports;
        std::string error;  // "no MIDI system (...)" when the MIDI service cannot be reached
    };
    [[nodiscard]] static PortList ListPorts();

    // Null, with `error` saying why, only when there is no MIDI system. A port that does not
    // exist yet is waited for (with a warning listing the ports there are).
    [[nodiscard]] static std::unique_ptr<RtMidiSource> Open(const std::string& portName,
                                                            std::string& error);
    ~RtMidiSource() override;
    RtMidiSource(const RtMidiSource&) = delete;
    RtMidiSource& operator=(const RtMidiSource&) = delete;

    [[nodiscard]] std::vector<MidiEvent> Poll() override;
    [[nodiscard]] std::string Name() const override { return "rtmidi:" + wanted_; }
    [[nodiscard]] bool IsConnected() const override { return !openPort_.empty(); }
    // Full name of the port that is open, empty when none is.
    [[nodiscard]] const std::string& PortName() const { return openPort_; }

    [[nodiscard]] uint64_t DroppedEvents() const {
        return dropped_.load(std::memory_order_relaxed);
    }

  private:
    RtMidiSource(std::unique_ptr<RtMidiIn> in, std::string wanted);
    static void OnMessage(double deltaSeconds, std::vector<unsigned char>* message, void* user);
    [[nodiscard]] std::vector<std::string> Ports() const;
    void Rescan();

    std::unique_ptr<RtMidiIn> in_;
    const std::string wanted_;
    std::string openPort_;
    std::chrono::steady_clock::time_point nextScan_;

    // RtMidi's thread.
    MidiParser parser_;
    std::vector<MidiEvent> parsed_;
    SpscQueue<MidiEvent, 4096> events_;
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace desktop
