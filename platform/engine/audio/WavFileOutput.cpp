/*
 * Streams stereo float audio to a 16-bit PCM file. Open writes a provisional header, Write
 * converts and appends samples, and Close corrects the header where the target is seekable and
 * then commits. The first failure is kept in error_: it blocks later writes and makes Close
 * abandon the file, until the next Open clears it.
 */
#include "engine/audio/WavFileOutput.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr size_t kHeaderBytes = 44;
// Leaving out the header's 44 bytes keeps the RIFF size, 36 plus the data, within 32 bits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A canonical 44-byte header for 16-bit stereo PCM holding `dataBytes` of samples.
void MakeHeader(uint8_t* h, int sampleRate, uint32_t dataBytes) {
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);  // stereo
    Put32(h + 24, static_cast<uint32_t>(sampleRate));
    // Bytes per second: two channels of two bytes make 4 per frame.
    Put32(h + 28, static_cast<uint32_t>(sampleRate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, dataBytes);
}

}  // namespace

// The result is dropped here; call Close directly to learn whether the commit succeeded.
WavFileOutput::~WavFileOutput() { Close(); }

bool WavFileOutput::Open(const std::filesystem::path& path, int sampleRate) {
    // An earlier recording is finished before its error and frame count are reset.
    Close();
    error_.clear();
    frames_ = 0;
    if (sampleRate <= 0 || sampleRate > 768000) {
        error_ = "bad sample rate " + std::to_string(sampleRate);
        return false;
    }
    if (!file_.Open(path)) {
        error_ = file_.Error();
        return false;
    }
    path_ = path;
    sampleRate_ = sampleRate;
    uint8_t header[kHeaderBytes];
    // A stream cannot be patched afterwards: its header claims the largest length.
    MakeHeader(header, sampleRate, file_.Seekable() ? 0 : static_cast<uint32_t>(kMaxDataBytes));
    if (!file_.Write(header, kHeaderBytes)) error_ = file_.Error();
    return error_.empty();
}

void WavFileOutput::Write(const float* interleavedStereo, size_t frames) {
    if (!file_.IsOpen() || !error_.empty()) return;
    // The whole block is tested before any of it is converted, so a block over the limit adds
    // nothing.
    if ((frames_ + frames) * 4 > kMaxDataBytes) {
        error_ = "the WAV format's 4 GB size limit reached in " + path_.string();
        return;
    }
    // Converted in small chunks on the stack so streaming never allocates.
    constexpr size_t kChunkFrames = 512;
    uint8_t buffer[kChunkFrames * 4];
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kChunkFrames, frames - done);
        for (size_t i = 0; i < n * 2; ++i) {
            const float s = interleavedStereo[done * 2 + i];
            const float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
            Put16(buffer + i * 2,
                  static_cast<uint16_t>(static_cast<int16_t>(std::lrint(c * 32767.0f))));
        }
        if (!file_.Write(buffer, n * 4)) {
            error_ = file_.Error();
            return;
        }
        done += n;
        frames_ += n;
    }
}

bool WavFileOutput::Close() {
    // Repeated calls are harmless and keep reporting the stored outcome.
    if (!file_.IsOpen()) return error_.empty();
    if (error_.empty() && file_.Seekable()) {
        uint8_t header[kHeaderBytes];
        // The final length is known only now: 48000 frames give 192000 data bytes. This has to
        // happen before Commit.
        MakeHeader(header, sampleRate_, static_cast<uint32_t>(frames_ * 4));
        if (!file_.WriteAt(0, header, kHeaderBytes)) error_ = file_.Error();
    }
    if (!error_.empty())
        file_.Abandon();  // no half-written file takes the place of the old one
    else if (!file_.Commit())
        error_ = file_.Error();
    sampleRate_ = 0;
    return error_.empty();
}

}  // namespace engine
