#include "desktop/audio/SdlAudioDevice.h"

#include <algorithm>

#include "desktop/audio/AlsaMessages.h"
#include "engine/log/Log.h"

#ifdef CLAVORA_HAVE_SDL2
#include <SDL2/SDL.h>
#endif

namespace desktop {
namespace {

// Drivers SDL opens without any hardware behind them.
bool IsSilentDriver(const std::string& driver) { return driver == "dummy" || driver == "disk"; }

}  // namespace

SdlAudioDevice::SdlAudioDevice(const AudioDeviceSettings& settings)
    : mixer_(settings.sampleRate, settings.maxVoices),
      bufferFrames_(settings.EffectiveBufferFrames()),
      lastUpdate_(std::chrono::steady_clock::now()) {
    Open(settings);
    if (!device_) scratch_.assign(static_cast<size_t>(bufferFrames_) * 2, 0.0f);
}

SdlAudioDevice::~SdlAudioDevice() {
#ifdef CLAVORA_HAVE_SDL2
    // Closing waits for a running callback, so the mixer is no longer in use afterwards.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
    mixer_.CollectReleased();
}

#ifdef CLAVORA_HAVE_SDL2

void SdlAudioDevice::Open(const AudioDeviceSettings& settings) {
    // A driver chosen in the settings wins over the SDL_AUDIODRIVER environment variable.
    if (!settings.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, settings.driver.c_str(), SDL_HINT_OVERRIDE);
    RouteAlsaMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning(std::string("audio: no audio device (") + SDL_GetError() +
                             "); playing silently");
        return;
    }
    sdlInitialised_ = true;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;

    SDL_AudioSpec want{};
    want.freq = mixer_.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = &SdlAudioDevice::OnCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware's format, so the callback always gets
    // float stereo at the mixer's rate.
    const char* deviceName = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
    device_ = SDL_OpenAudioDevice(deviceName, 0, &want, &have, 0);
    if (!device_ && bufferFrames_ < AudioDeviceSettings::kFallbackBufferFrames) {
        // Some drivers refuse very short buffers: one line, then the longer buffer.
        const std::string refusal = SDL_GetError();
        want.samples = static_cast<Uint16>(AudioDeviceSettings::kFallbackBufferFrames);
        device_ = SDL_OpenAudioDevice(deviceName, 0, &want, &have, 0);
        if (device_)
            engine::Log::Info("audio: the device refused " + std::to_string(bufferFrames_) +
                                 "-frame buffers (" + refusal + "); using " +
                                 std::to_string(have.samples));
    }
    if (!device_) {
        engine::Log::Warning("audio: no audio device (" + driver_ + ": " + SDL_GetError() +
                             "); playing silently");
        return;
    }
    bufferFrames_ = have.samples;
    audible_ = !IsSilentDriver(driver_);
    if (!audible_)
        engine::Log::Warning("audio: SDL driver '" + driver_ +
                             "' has no audio device; playing silently");
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::OnCallback(void* user, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    self->mixer_.Fill(reinterpret_cast<float*>(stream), frames);
}

#else

void SdlAudioDevice::Open(const AudioDeviceSettings&) {
    engine::Log::Warning("audio: built without SDL2, no audio device; playing silently");
}

void SdlAudioDevice::OnCallback(void*, unsigned char*, int) {}

#endif

void SdlAudioDevice::Update() {
    if (!device_) RenderElapsed();
    mixer_.CollectReleased();
}

void SdlAudioDevice::RenderElapsed() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - lastUpdate_).count();
    lastUpdate_ = now;
    // A long stall (a debugger, a suspended laptop) renders at most one second of catch-up.
    carriedFrames_ = std::min(carriedFrames_ + seconds * mixer_.SampleRate(),
                              static_cast<double>(mixer_.SampleRate()));
    auto frames = static_cast<size_t>(carriedFrames_);
    carriedFrames_ -= static_cast<double>(frames);
    const size_t block = scratch_.size() / 2;
    while (frames > 0) {
        const size_t n = std::min(frames, block);
        mixer_.Fill(scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace desktop
