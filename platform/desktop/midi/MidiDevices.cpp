/*
 * Builds the list of MIDI inputs by scanning device directories for matching names and, when
 * RtMidi is compiled in, adding the ports it reports. Scan filters entries with IsMidiName,
 * RawMidiDevices sorts them and adds the "raw:" prefix, and ListMidiDevices appends port names
 * shortened by StablePortName.
 */
#include "desktop/midi/MidiDevices.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#ifdef CLAVORA_HAVE_RTMIDI
#include "desktop/midi/RtMidiSource.h"
#endif

namespace desktop {
namespace {

bool AllDigits(std::string_view s) {
    // The unsigned char parameter matters: std::isdigit is undefined for negative values, which
    // plain char can hold.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "midi" followed by a number, or "midiC<n>D<n>".
bool IsMidiName(const std::string& name, bool sound) {
    if (!sound) return name.size() > 4 && name.starts_with("midi") && AllDigits(name.substr(4));
    if (!name.starts_with("midiC")) return false;
    // In "midiC1D0" the D is at index 6, leaving "1" and "0" to check; "midiCD0" fails because its
    // first number is empty.
    const size_t d = name.find('D', 5);
    return d != std::string::npos && AllDigits(std::string_view(name).substr(5, d - 5)) &&
           AllDigits(std::string_view(name).substr(d + 1));
}

void Scan(const std::filesystem::path& dir, bool sound, std::vector<std::filesystem::path>& out) {
    std::error_code ec;
    // A missing or unreadable directory sets ec instead of throwing, so it simply adds nothing.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsMidiName(name, sound) && !it->is_directory(ec)) out.push_back(it->path());
    }
}

}  // namespace

std::vector<MidiDeviceChoice> RawMidiDevices(const std::filesystem::path& devRoot) {
    std::vector<std::filesystem::path> paths;
    Scan(devRoot, false, paths);
    Scan(devRoot / "snd", true, paths);
    // Directory order is unspecified, so sorting keeps the list steady. The order is by text:
    // midi10 comes before midi2.
    std::sort(paths.begin(), paths.end());
    std::vector<MidiDeviceChoice> out;
    for (const auto& p : paths) out.push_back({"raw:" + p.string(), p.string()});
    return out;
}

std::string StablePortName(const std::string& port) {
    const size_t space = port.rfind(' ');
    if (space == std::string::npos) return port;
    const std::string_view tail = std::string_view(port).substr(space + 1);
    const size_t colon = tail.find(':');
    // Both sides of the colon must be digits, so a name ending in "A:B" is kept whole.
    if (colon == std::string_view::npos || !AllDigits(tail.substr(0, colon)) ||
        !AllDigits(tail.substr(colon + 1)))
        return port;
    return port.substr(0, space);
}

MidiDeviceList ListMidiDevices() {
    MidiDeviceList list;
    list.devices = RawMidiDevices("/dev");
#ifdef CLAVORA_HAVE_RTMIDI
    RtMidiSource::PortList ports = RtMidiSource::ListPorts();
    // A port error does not discard the raw devices already in the list.
    list.error = ports.error;
    for (const std::string& port : ports.ports) {
        const std::string name = StablePortName(port);
        list.devices.push_back({name, name});
    }
#else
    list.error = "no MIDI service in this build";
#endif
    return list;
}

}  // namespace desktop
