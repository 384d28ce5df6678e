#pragma once
// Streams what the mixer renders into a 16-bit PCM stereo WAV file, through OutputFile: a
// regular file appears complete when it is closed (its header's sizes patched then), or not at
// all when writing failed; a FIFO gets a header that leaves the length open. The writer stops
// at the format's 4 GB limit.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/io/OutputFile.h"

namespace engine {

class WavFileOutput : public AudioOutput {
  public:
    WavFileOutput() = default;
    ~WavFileOutput() override;
    WavFileOutput(const WavFileOutput&) = delete;
    WavFileOutput& operator=(const WavFileOutput&) = delete;

    // Starts the file (see OutputFile for what may be at the path); on failure Error() says why.
    [[nodiscard]] bool Open(const std::filesystem::path& path, int sampleRate);
    // Finalises the header; returns false (see Error()) if anything went wrong while writing.
    bool Close();

    void Write(const float* interleavedStereo, size_t frames) override;
    [[nodiscard]] int SampleRate() const override { return sampleRate_; }

    [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
    // True once the writer has stopped: a write failed or the size limit was reached.
    [[nodiscard]] bool Stopped() const { return !error_.empty(); }
    [[nodiscard]] uint64_t FramesWritten() const { return frames_; }
    [[nodiscard]] const std::string& Error() const { return error_; }

  private:
    OutputFile file_;
    std::filesystem::path path_;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
    std::string error_;
};

}  // namespace engine
