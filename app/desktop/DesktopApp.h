#pragma once
// The app in a window: the settings store, the live audio device, a runtime with physics,
// input, the UI pointer pass, tweens and the live audio bridge, the whole scene list started on
// its first page, and the desktop shell drawing it. The PC keyboard (PcKeyboardPiano, with its
// mapping shown on the keys) and a MIDI keyboard (MidiKeyPress) play the on-screen piano
// through the touch path; the play scenes get a score overlay (PlayHud). In the real-piano
// scenes both play the scene's heard keys, and a connected MIDI keyboard makes the play count
// as listened to (its results are then scored from what was played).
//
// Each frame, before the runtime's: the audio device drops finished clips, the app's quit
// request ends the loop, the MIDI source is polled, the key labels and overlay follow the scene
// (the dashboard's settings page gets the MIDI keyboard choice, MidiSettingsPanel).
// When the loop ends (window closed, Ctrl+C, the app's quit) held keys are lifted and the
// settings store is saved.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/core/session/PianoSong.h"
#include "app/desktop/DesktopAppOptions.h"
#include "app/desktop/KeyLabels.h"
#include "app/desktop/MidiKeyPress.h"
#include "app/desktop/OnScreenKeyPress.h"
#include "app/desktop/PcKeyboardPiano.h"
#include "sdk/http/HttpSystem.h"
#include "desktop/audio/LiveAudioBridge.h"
#include "desktop/audio/SdlAudioDevice.h"
#include "desktop/midi/MidiSource.h"
#include "desktop/window/DesktopShell.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiEventSystem.h"
#include "sdk/analytics/RecordingAnalyticsClient.h"

class MidiSettingsPanel;
class PlayHud;

class DesktopApp {
  public:
    static constexpr const char* kMidiInputKey = "MidiInput";

    struct OpenResult {
        std::unique_ptr<DesktopApp> app;
        int status = 0;  // when app is null: 2 (no window, or an unusable song document)
    };
    // Messages for the learner (no window, no audio device, no MIDI device) go to `err`, which
    // must outlive the app.
    [[nodiscard]] static OpenResult Open(const DesktopAppOptions& options, std::ostream& err);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs with the real clock until the loop ends; the exit status: 0, or 1 when the settings
    // could not be saved.
    int Run();
    // One frame with a given dt; false once the loop has ended.
    bool Step(double dt);
    [[nodiscard]] int Status() const { return status_; }

    [[nodiscard]] desktop::DesktopShell& Shell() { return *shell_; }
    [[nodiscard]] engine::Runtime& Runtime() { return world_->runtime; }
    [[nodiscard]] engine::InputSystem& Input() { return world_->input; }
    [[nodiscard]] desktop::SdlAudioDevice& Audio() { return device_; }
    [[nodiscard]] const desktop::LiveAudioBridge& LiveAudio() const { return world_->audio; }
    [[nodiscard]] PcKeyboardPiano& Keyboard() { return piano_; }
    [[nodiscard]] MidiKeyPress& Midi() { return midi_; }
    [[nodiscard]] const KeyLabels& Labels() const { return labels_; }
    [[nodiscard]] desktop::MidiSource* MidiIn() { return midiIn_.get(); }
    [[nodiscard]] engine::SettingsStore& Settings() { return store_; }
    // Plays with the MIDI keyboard `input` names (as --midi-in does; empty: none) from now on,
    // and keeps the choice for the next start.
    void ChooseMidi(const std::string& input);
    // What the MIDI keyboard does now, in a line for the learner.
    [[nodiscard]] std::string MidiStatus() const;
    [[nodiscard]] MidiSettingsPanel* MidiPanel() { return midiPanel_.Get(); }

  private:
    DesktopApp(const DesktopAppOptions& options, std::ostream& err);
    [[nodiscard]] bool OpenWindow(const DesktopAppOptions& options);
    void OpenMidi(std::string input);
    void OnFrame(double dt);
    void PollMidi(double dt);
    void FollowScene();
    void OnExit();

    std::ostream& err_;
    engine::SettingsStore store_;
    desktop::SdlAudioDevice device_;
    engine::AudioMixer mixer_;
    sdk::RecordingAnalyticsClient analytics_;
    int status_ = 0;

    // The runtime goes first, while the store and the mixers it uses are still there.
    struct World {
        World(engine::AudioMixer& mixer, desktop::RealtimeMixer& device) : audio(mixer, device) {}
        engine::Runtime runtime;
        engine::PhysicsWorld physics;
        engine::InputSystem input;
        engine::UiEventSystem ui{input};
        engine::TweenSystem tweens;
        desktop::LiveAudioBridge audio;
        sdk::HttpSystem http;
    };
    std::unique_ptr<World> world_;
    OnScreenKeyPress keys_;
    PcKeyboardPiano piano_{keys_};
    MidiKeyPress midi_{keys_};
    KeyLabels labels_{piano_};
    std::unique_ptr<desktop::MidiSource> midiIn_;
    std::string midiInput_;   // what was asked for
    std::string midiError_;  // why it could not be opened
    bool midiConnected_ = false;
    engine::Ref<MidiSettingsPanel> midiPanel_;
    engine::Ref<PlayHud> hud_;
    Joystick::PianoSong defaultSong_;  // played until the learner picks a song
    bool songChosen_ = false;
    std::unique_ptr<desktop::DesktopShell> shell_;  // last: goes first
};
