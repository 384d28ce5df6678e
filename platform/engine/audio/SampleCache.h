#pragma once
// A directory of WAV files, one per named clip. An entry is only trusted when it decodes cleanly
// and has exactly the expected rate, channel count and length; anything else counts as a miss.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

namespace engine {

class SampleCache {
  public:
    // An empty directory disables the cache: every Load misses and Store does nothing.
    explicit SampleCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // A short stable hex digest of `description`, for naming a cache directory after what it holds.
    [[nodiscard]] static std::string Digest(std::string_view description);

    [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }
    [[nodiscard]] std::filesystem::path PathOf(std::string_view name) const;

    // Null when absent or unusable; `problem` then says what was wrong with an existing entry
    // (empty when there simply was none).
    [[nodiscard]] AudioClipPtr Load(std::string_view name, int sampleRate, int channels,
                                    size_t frames, std::string& problem) const;
    // Writes the clip under its name, atomically.
    [[nodiscard]] WavWriteResult Store(const AudioClip& clip) const;

  private:
    std::filesystem::path dir_;
};

}  // namespace engine
