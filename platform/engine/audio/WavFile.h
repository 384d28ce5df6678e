#pragma once
// Reads and writes WAV files: 16-bit PCM or 32-bit float, mono or stereo. Reading checks every
// field against the bytes actually present, so a truncated or corrupt file yields an error text
// instead of a clip (the sample cache relies on this to detect damaged entries).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class WavSampleFormat { Pcm16, Float32 };

struct WavReadResult {
    AudioClip clip;
    std::string error;  // empty on success
    [[nodiscard]] bool Ok() const { return error.empty(); }
};

struct WavWriteResult {
    std::string error;  // empty on success
    [[nodiscard]] bool Ok() const { return error.empty(); }
};

class WavFile {
  public:
    // Writes atomically: the bytes go to a temporary file beside `path` that is then renamed over
    // it, so a reader never sees a half-written file. Pcm16 clamps samples to [-1, 1].
    [[nodiscard]] static WavWriteResult Write(const std::filesystem::path& path,
                                              const AudioClip& clip,
                                              WavSampleFormat format = WavSampleFormat::Float32);
    // The clip is named after the file's stem.
    [[nodiscard]] static WavReadResult Read(const std::filesystem::path& path);

    [[nodiscard]] static std::vector<uint8_t> Encode(const AudioClip& clip, WavSampleFormat format);
    [[nodiscard]] static WavReadResult Decode(std::span<const uint8_t> bytes,
                                              std::string name = {});
};

}  // namespace engine
