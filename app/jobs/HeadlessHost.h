#pragma once
// What a headless run stands on: the settings store, the audio mixer (with a WAV file when one
// is asked for), a runtime with the HTTP client, physics, input, the UI pointer pass, tweens and
// audio, and recording stand-ins for the device services (analytics, vibration). Declared in
// the order they must be torn down in reverse.
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiEventSystem.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"
#include "sdk/device/Vibration.h"
#include "sdk/http/HttpSystem.h"

struct HeadlessHostOptions {
    int sampleRate = 48000;
    std::filesystem::path wav;  // empty: no audio file
};

class HeadlessHost {
public:
    // Problems that do not stop the run (an unreadable settings file) are reported on `err`.
    HeadlessHost(const HeadlessHostOptions& options, std::ostream& err);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // False when the WAV file could not be opened (the reason went to `err`).
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] engine::Runtime& runtime() { return world_->runtime; }
    [[nodiscard]] engine::InputSystem& input() { return world_->input; }
    [[nodiscard]] const sdk::RecordingAnalyticsClient& analytics() const { return analytics_; }
    [[nodiscard]] bool writesWav() const { return !wavPath_.empty(); }
    // True once the WAV writer has stopped (a full disk, the format's size limit): a run that
    // goes on would write nothing more.
    [[nodiscard]] bool WavStopped() const { return writesWav() && wav_.Stopped(); }
    // Finishes the WAV file; false (with the reason on `err`) when it could not be written.
    [[nodiscard]] bool CloseWav(std::ostream& err);

private:
    engine::SettingsStore store_;
    engine::AudioMixer mixer_;
    engine::WavFileOutput wav_;
    std::filesystem::path wavPath_;
    sdk::RecordingAnalyticsClient analytics_;
    sdk::RecordingVibration vibration_;
    bool ok_ = true;
    bool wavClosed_ = false;

    // The runtime goes first, while the store and the mixer it uses are still there.
    struct World {
        explicit World(engine::AudioMixer& mixer) : audio(mixer) {}
        engine::Runtime runtime;
        engine::PhysicsWorld physics;
        engine::InputSystem input;
        engine::UiEventSystem ui{input};
        engine::TweenSystem tweens;
        engine::AudioSystem audio;
        sdk::HttpSystem http;
    };
    std::unique_ptr<World> world_;
};
