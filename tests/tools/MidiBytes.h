#pragma once
// Writes Standard MIDI File bytes for tests: tracks are built event by event (delta ticks
// first), then wrapped in chunks behind a header.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace import_testing {

using Bytes = std::vector<uint8_t>;

class MidiBytes {
public:
    // The events of one track chunk.
    class Track {
    public:
        Track& Raw(uint32_t delta, std::initializer_list<uint8_t> event) {
            Vlq(delta);
            bytes.insert(bytes.end(), event);
            return *this;
        }
        Track& On(uint32_t delta, int channel, int pitch, int velocity) {
            return Raw(delta, {Status(0x90, channel), Byte(pitch), Byte(velocity)});
        }
        Track& Off(uint32_t delta, int channel, int pitch) {
            return Raw(delta, {Status(0x80, channel), Byte(pitch), 0x40});
        }
        Track& Program(uint32_t delta, int channel, int program) {
            return Raw(delta, {Status(0xc0, channel), Byte(program)});
        }
        Track& Tempo(uint32_t delta, uint32_t microsPerQuarter) {
            return Raw(delta, {0xff, 0x51, 0x03, Byte(microsPerQuarter >> 16), Byte(microsPerQuarter >> 8),
                               Byte(microsPerQuarter)});
        }
        Track& Name(const std::string& name) {
            Raw(0, {0xff, 0x03});
            Vlq(static_cast<uint32_t>(name.size()));
            bytes.insert(bytes.end(), name.begin(), name.end());
            return *this;
        }
        Track& End(uint32_t delta = 0) { return Raw(delta, {0xff, 0x2f, 0x00}); }
        // A variable-length quantity, most significant group first.
        Track& Vlq(uint32_t value) {
            Bytes groups{static_cast<uint8_t>(value & 0x7f)};
            while (value >>= 7) groups.insert(groups.begin(), static_cast<uint8_t>(0x80 | (value & 0x7f)));
            bytes.insert(bytes.end(), groups.begin(), groups.end());
            return *this;
        }

        Bytes bytes;

    private:
        static uint8_t Byte(uint32_t v) { return static_cast<uint8_t>(v & 0xff); }
        static uint8_t Status(uint8_t kind, int channel) { return static_cast<uint8_t>(kind | (channel & 0x0f)); }
    };

    static void Put16(Bytes& out, uint32_t v) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    static void Put32(Bytes& out, uint32_t v) {
        Put16(out, v >> 16);
        Put16(out, v & 0xffff);
    }
    static void Chunk(Bytes& out, const char* id, const Bytes& data) {
        out.insert(out.end(), id, id + 4);
        Put32(out, static_cast<uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    // Header with the given format and division word (ticks per quarter, or SMPTE when the
    // high bit is set), then one chunk per track.
    static Bytes File(int format, uint16_t division, const std::vector<Track>& tracks) {
        Bytes out, header;
        Put16(header, static_cast<uint32_t>(format));
        Put16(header, static_cast<uint32_t>(tracks.size()));
        Put16(header, division);
        Chunk(out, "MThd", header);
        for (const Track& t : tracks) Chunk(out, "MTrk", t.bytes);
        return out;
    }
    // SMPTE division word: frames per second and ticks per frame.
    static uint16_t Smpte(int fps, int ticksPerFrame) {
        return static_cast<uint16_t>((static_cast<uint8_t>(-fps) << 8) | (ticksPerFrame & 0xff));
    }
};

}  // namespace import_testing
