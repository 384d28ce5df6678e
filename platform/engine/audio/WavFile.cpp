/*
 * Converts clips to and from WAV bytes in memory, with thin file wrappers around that. Write
 * checks the clip, encodes it and hands the bytes to AtomicFile; Read loads the whole file and
 * passes it to Decode, which walks the chunks and validates the format before touching samples.
 * Failures travel as error text in the result, not as exceptions thrown by this code.
 */
#include "engine/io/AtomicFile.h"
#include "engine/audio/WavFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little, "WAV byte order is little-endian");

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Read refuses files above 2 GiB before allocating a buffer for them.
constexpr uintmax_t kMaxFileBytes = uintmax_t{1} << 31;

// Bytes are combined one at a time, so p needs no alignment. The bytes 44 AC (hex) give 0xAC44,
// which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned first; shifting a promoted int by 24 could reach its sign
    // bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Put helpers take the cursor by reference and advance it, so the calls in Encode must follow
// the file's field order.
void Put16(uint8_t*& p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p += 2;
}
void Put32(uint8_t*& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    p += 4;
}
void PutTag(uint8_t*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

WavReadResult Fail(std::string error) { return WavReadResult{{}, std::move(error)}; }

struct Format {
    uint16_t code = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Validates a fmt chunk; returns an error text or empty.
std::string ParseFormat(const uint8_t* p, uint32_t size, Format& f) {
    if (size < 16) return "fmt chunk too short";
    f.code = U16(p);
    f.channels = U16(p + 2);
    f.sampleRate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    // The extensible code is only a wrapper. Replacing it with the sub-format's code here lets the
    // checks below treat both layouts alike.
    if (f.code == kFormatExtensible) {
        if (size < 40) return "extensible fmt chunk too short";
        f.code = U16(p + 24);  // first two bytes of the sub-format GUID
    }
    if (f.code == kFormatPcm && f.bits != 16)
        return "unsupported PCM bit depth " + std::to_string(f.bits);
    if (f.code == kFormatFloat && f.bits != 32)
        return "unsupported float bit depth " + std::to_string(f.bits);
    if (f.code != kFormatPcm && f.code != kFormatFloat)
        return "unsupported sample format " + std::to_string(f.code);
    if (f.channels != 1 && f.channels != 2)
        return "unsupported channel count " + std::to_string(f.channels);
    if (f.sampleRate == 0 || f.sampleRate > 768000)
        return "bad sample rate " + std::to_string(f.sampleRate);
    // Stereo float needs 2 * 4 = 8. Passing this check also means blockAlign is nonzero, which
    // Decode relies on when it takes a remainder by it.
    if (f.blockAlign != f.channels * (f.bits / 8)) return "bad block alignment";
    return {};
}

}  // namespace

std::vector<uint8_t> WavFile::Encode(const AudioClip& clip, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    const uint16_t channels = static_cast<uint16_t>(clip.channels);
    const uint16_t bytesPerSample = isFloat ? 4 : 2;
    const size_t count = clip.Frames() * channels;
    // The byte count must fit in 32 bits along with the header; Write ensures this before it calls
    // Encode.
    const uint32_t dataBytes = static_cast<uint32_t>(count * bytesPerSample);

    // The 44 bytes are 12 for RIFF and WAVE, 24 for the fmt chunk with its header, and 8 for the
    // data chunk's header.
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    uint8_t* p = out.data();
    PutTag(p, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the samples.
    Put32(p, 36 + dataBytes);
    PutTag(p, "WAVE");
    PutTag(p, "fmt ");
    Put32(p, 16);
    Put16(p, isFloat ? kFormatFloat : kFormatPcm);
    Put16(p, channels);
    Put32(p, static_cast<uint32_t>(clip.sampleRate));
    Put32(p, static_cast<uint32_t>(clip.sampleRate) * channels * bytesPerSample);
    Put16(p, static_cast<uint16_t>(channels * bytesPerSample));
    Put16(p, static_cast<uint16_t>(bytesPerSample * 8));
    PutTag(p, "data");
    Put32(p, dataBytes);
    for (size_t i = 0; i < count; ++i) {
        const float s = clip.samples[i];
        if (isFloat) {
            Put32(p, std::bit_cast<uint32_t>(s));
        } else {
            // Clamp would let NaN through, and lrint has no defined result for it, so NaN becomes
            // silence. Full scale maps to 32767 and -32767; -32768 is never written.
            const float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
            Put16(p, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(c * 32767.0f))));
        }
    }
    return out;
}

WavReadResult WavFile::Decode(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.size() < 12) return Fail("file too short for a WAV header");
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF/WAVE file");

    Format format;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t pos = 12;
    // The walk goes by chunk sizes alone and ignores the RIFF size field. Fewer than eight
    // trailing bytes cannot hold a chunk header and are skipped.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + pos;
        const uint32_t size = U32(header + 4);
        pos += 8;
        // Comparing with the bytes left, rather than adding size to pos, cannot overflow; the loop
        // condition keeps pos within the buffer.
        if (size > bytes.size() - pos) {
            return Fail(std::string("truncated ") +
                        (std::memcmp(header, "data", 4) == 0 ? "data" : "header") + " chunk");
        }
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (std::string error = ParseFormat(bytes.data() + pos, size, format); !error.empty())
                return Fail(std::move(error));
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            // Only the location is noted, because samples cannot be interpreted until a fmt chunk
            // has been seen, and that may come later. Further data chunks are ignored.
            data = bytes.subspan(pos, size);
            haveData = true;
        }
        // A 5-byte chunk advances by 6. If the pad byte is absent at the end of the file, pos
        // lands one past the end and the loop stops.
        pos += size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) return Fail("missing fmt chunk");
    if (!haveData) return Fail("missing data chunk");
    if (data.size() % format.blockAlign != 0)
        return Fail("data chunk is not a whole number of frames");

    WavReadResult result;
    AudioClip& clip = result.clip;
    clip.name = std::move(name);
    clip.sampleRate = static_cast<int>(format.sampleRate);
    clip.channels = format.channels;
    const size_t count = data.size() / (format.bits / 8);
    clip.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (format.code == kFormatFloat) {
            const float s = std::bit_cast<float>(U32(data.data() + i * 4));
            // A single NaN or infinity rejects the whole file, so a decoded clip holds finite
            // samples.
            if (!std::isfinite(s)) return Fail("data contains non-finite samples");
            clip.samples[i] = s;
        } else {
            // The same scale as writing, so 16-bit values round-trip; -32768 clamps to -1.
            const float s = static_cast<int16_t>(U16(data.data() + i * 2)) / 32767.0f;
            clip.samples[i] = std::max(s, -1.0f);
        }
    }
    return result;
}

WavWriteResult WavFile::Write(const std::filesystem::path& path, const AudioClip& clip,
                              WavSampleFormat format) {
    // This must precede the whole-frame check, which divides by the channel count.
    if (clip.channels != 1 && clip.channels != 2)
        return {"only mono and stereo clips can be written"};
    if (clip.sampleRate <= 0) return {"clip has no sample rate"};
    if (clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        return {"clip samples are not a whole number of frames"};
    const size_t bytesPerSample = format == WavSampleFormat::Float32 ? 4 : 2;
    // The margin of 64 leaves room for the 36 bytes that Encode adds to the RIFF size.
    if (clip.samples.size() * bytesPerSample > 0xFFFFFFFFu - 64)
        return {"clip too long for a WAV file"};

    return {AtomicFile::Write(path, Encode(clip, format))};
}

WavReadResult WavFile::Read(const std::filesystem::path& path) {
    std::error_code ec;
    // Directories and paths that cannot be queried also end up here.
    if (!std::filesystem::is_regular_file(path, ec)) return Fail("no such file: " + path.string());
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("cannot stat " + path.string());
    if (size > kMaxFileBytes) return Fail("file too large: " + path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path.string());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read, for example because the file shrank after its size was taken, is an error
    // instead of a zero-filled tail.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return Fail("cannot read " + path.string());
    WavReadResult result = Decode(bytes, path.stem().string());
    // Decode sees only bytes, so the path is added to its message here.
    if (!result.Ok()) result.error = path.string() + ": " + result.error;
    return result;
}

}  // namespace engine
