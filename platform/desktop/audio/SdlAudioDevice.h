#pragma once
// The desktop's live audio output: an SDL2 audio device whose callback thread renders a
// RealtimeMixer, asking for float32 stereo at the mixer's rate in buffers of 128 frames at 48 kHz
// by default (256 when the device refuses that; SDL converts if the hardware wants another
// format).
//
// Without a usable device (no sound card, no SDL2 in the build, or a driver such as "dummy"
// that discards what it is given) the device logs one warning and plays silently; the mixer is
// used exactly the same way. With no callback thread at all, Update renders the elapsed time on
// the main thread into a scratch buffer, so voices still run their course and clips come back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/audio/AudioDeviceSettings.h"
#include "desktop/audio/RealtimeMixer.h"

namespace desktop {

class SdlAudioDevice {
  public:
    explicit SdlAudioDevice(const AudioDeviceSettings& settings = {});
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    [[nodiscard]] RealtimeMixer& Mixer() { return mixer_; }

    // SDL calls back on its audio thread (a real device or a silent driver).
    [[nodiscard]] bool IsRunning() const { return device_ != 0; }
    // Sound reaches a real output device.
    [[nodiscard]] bool IsAudible() const { return audible_; }
    // The SDL audio driver in use, empty when none could be started.
    [[nodiscard]] const std::string& DriverName() const { return driver_; }
    // Frames per callback as SDL granted them (the requested size when no device runs).
    [[nodiscard]] int BufferFrames() const { return bufferFrames_; }
    [[nodiscard]] uint64_t CallbackCount() const {
        return callbacks_.load(std::memory_order_relaxed);
    }

    // Main thread, once per frame: drops clips the mixer is done with and, when no callback
    // thread runs, renders the time elapsed since the previous call.
    void Update();

  private:
    static void OnCallback(void* user, unsigned char* stream, int bytes);
    void Open(const AudioDeviceSettings& settings);
    void RenderElapsed();

    RealtimeMixer mixer_;  // declared first: outlives the device that calls into it
    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when no device runs
    bool sdlInitialised_ = false;
    bool audible_ = false;
    std::string driver_;
    int bufferFrames_;
    std::atomic<uint64_t> callbacks_{0};

    // Silent rendering on the main thread.
    std::vector<float> scratch_;
    std::chrono::steady_clock::time_point lastUpdate_;
    double carriedFrames_ = 0.0;
};

}  // namespace desktop
