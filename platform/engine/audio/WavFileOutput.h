#pragma once
// Streams what the mixer renders into a 16-bit PCM stereo WAV file. The header's sizes are
// patched when the file is closed (explicitly or by the destructor).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class WavFileOutput : public AudioOutput {
  public:
    WavFileOutput() = default;
    ~WavFileOutput() override;
    WavFileOutput(const WavFileOutput&) = delete;
    WavFileOutput& operator=(const WavFileOutput&) = delete;

    // Creates (or truncates) the file; on failure Error() says why.
    [[nodiscard]] bool Open(const std::filesystem::path& path, int sampleRate);
    // Finalises the header; returns false (see Error()) if anything went wrong while writing.
    bool Close();

    void Write(const float* interleavedStereo, size_t frames) override;
    [[nodiscard]] int SampleRate() const override { return sampleRate_; }

    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    [[nodiscard]] uint64_t FramesWritten() const { return frames_; }
    [[nodiscard]] const std::string& Error() const { return error_; }

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
    std::string error_;
};

}  // namespace engine
