/*
 * Reads MIDI from a system port picked by name and keeps looking for that port while it is absent.
 * Open connects to the service and does a first Rescan; after that Poll triggers a rescan when one
 * is due, then drains the queue that OnMessage fills on RtMidi's thread. Opening, closing and the
 * port name belong to the thread that calls Poll, while the parser belongs to the callback as long
 * as a port is open.
 */
#ifdef CLAVORA_HAVE_RTMIDI
#include "desktop/midi/RtMidiSource.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <cctype>
#include <span>

#include "desktop/audio/AlsaMessages.h"
#include "engine/log/Log.h"

namespace desktop {
namespace {

constexpr auto kScanInterval = std::chrono::seconds(1);

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// RtMidi reports a missing service (no /dev/snd/seq, no JACK server) by throwing.
std::unique_ptr<RtMidiIn> Connect(std::string& error) {
    RouteAlsaMessagesToLog();
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, "Clavora");
        // The dummy backend is constructed without throwing, so it has to be recognised here.
        if (in->getCurrentApi() == RtMidi::RTMIDI_DUMMY) {
            error = "no MIDI system (RtMidi has no working backend)";
            return nullptr;
        }
        return in;
    } catch (const RtMidiError& e) {
        error = "no MIDI system (" + e.getMessage() + ")";
    } catch (const std::exception& e) {
        error = std::string("no MIDI system (") + e.what() + ")";
    }
    return nullptr;
}

std::string Joined(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
    return text;
}

}  // namespace

RtMidiSource::PortList RtMidiSource::ListPorts() {
    PortList list;
    auto in = Connect(list.error);
    if (!in) return list;
    try {
        const unsigned count = in->getPortCount();
        for (unsigned i = 0; i < count; ++i) list.ports.push_back(in->getPortName(i));
    } catch (const RtMidiError& e) {
        list.error = e.getMessage();
    }
    return list;
}

std::unique_ptr<RtMidiSource> RtMidiSource::Open(const std::string& portName, std::string& error) {
    auto in = Connect(error);
    if (!in) {
        error = "MIDI input '" + portName + "': " + error;
        return nullptr;
    }
    std::unique_ptr<RtMidiSource> source(new RtMidiSource(std::move(in), portName));
    source->Rescan();
    if (!source->IsConnected())
        engine::Log::Warning(
            "MIDI input '" + portName +
            "': no such port yet, waiting for it (ports: " + Joined(source->Ports()) + ")");
    return source;
}

RtMidiSource::RtMidiSource(std::unique_ptr<RtMidiIn> in, std::string wanted)
    : in_(std::move(in)), wanted_(std::move(wanted)) {
    in_->ignoreTypes(true, true, true);  // sysex, clock and active sensing never reach us
    in_->setCallback(&RtMidiSource::OnMessage, this);
}

RtMidiSource::~RtMidiSource() {
    // in_ is declared first and so destroyed last; the callback has to be stopped here, before the
    // queue and parser it uses are gone. Exceptions are swallowed because one leaving a destructor
    // ends the program.
    try {
        in_->cancelCallback();
        in_->closePort();
    } catch (const RtMidiError&) {
    }
}

void RtMidiSource::OnMessage(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<RtMidiSource*>(user);
    if (!message) return;
    self->parsed_.clear();
    self->parser_.Feed(std::span<const uint8_t>(message->data(), message->size()),
                       MidiEvent::Clock::now(), self->parsed_);
    for (const MidiEvent& event : self->parsed_)
        if (!self->events_.TryPush(event)) self->dropped_.fetch_add(1, std::memory_order_relaxed);
}

std::vector<std::string> RtMidiSource::Ports() const {
    std::vector<std::string> names;
    try {
        const unsigned count = in_->getPortCount();
        for (unsigned i = 0; i < count; ++i) names.push_back(in_->getPortName(i));
    } catch (const RtMidiError&) {
    }
    return names;
}

void RtMidiSource::Rescan() {
    // Set before any return, so a failed or fruitless scan also waits a second before the next.
    nextScan_ = std::chrono::steady_clock::now() + kScanInterval;
    const auto ports = Ports();
    if (!openPort_.empty()) {
        // The full name is compared here, not the wanted part: another matching port does not
        // stand in for the open one until that one is closed.
        if (std::find(ports.begin(), ports.end(), openPort_) != ports.end()) return;
        engine::Log::Warning("MIDI input: port '" + openPort_ + "' gone; waiting for it to return");
        try {
            in_->closePort();
        } catch (const RtMidiError&) {
        }
        openPort_.clear();
    }
    const std::string wanted = Lower(wanted_);
    for (unsigned i = 0; i < ports.size(); ++i) {
        // With "piano" wanted, "Digital Piano" matches; the first match in port order wins.
        if (Lower(ports[i]).find(wanted) == std::string::npos) continue;
        try {
            parser_.Reset();  // RtMidi's thread is stopped while no port is open
            in_->openPort(i, "Clavora input");
        } catch (const RtMidiError& e) {
            engine::Log::Warning("MIDI input: cannot open port '" + ports[i] +
                                 "': " + e.getMessage());
            // openPort_ stays empty, so the next scan tries again; later matches are not tried in
            // this one.
            return;
        }
        openPort_ = ports[i];
        engine::Log::Info("MIDI input: reading port '" + openPort_ + "'");
        return;
    }
}

std::vector<MidiEvent> RtMidiSource::Poll() {
    // Events queued before a port vanished are still handed out, since a rescan leaves the queue
    // alone.
    if (std::chrono::steady_clock::now() >= nextScan_) Rescan();
    std::vector<MidiEvent> out;
    MidiEvent event;
    while (events_.TryPop(event)) out.push_back(event);
    return out;
}

}  // namespace desktop
#endif
