#pragma once
// A MIDI keyboard on the on-screen piano. A note-on (keys 21 .. 108, A0 .. C8, any channel)
// presses the on-screen key of its pitch as a touch of its own (finger kFirstFinger + the key
// number, through OnScreenKeyPress), and its note-off lifts it: the play is scored exactly as
// fingers on the screen are.
//
// The sound follows the keyboard where the touch path cannot: the key's note is heard at the
// note-on's velocity (the on-screen key sounds every press at one loudness; the volume of the
// note's voice is set as it starts), and a released note is damped over kDampSeconds as a
// piano's damper would, unless the sustain pedal (controller 64) is down: then it rings on
// until the pedal comes up. The key itself is up for scoring as soon as it is released, pedal
// or not. A note whose key cannot be touched now (no song playing, or the key outside the view)
// is still heard, at its velocity, with the same damping and pedal; it scores nothing.
// In the real-piano scenes the keys pressed are the scene's heard keys (OnScreenKeyPress).
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "app/desktop/OnScreenKeyPress.h"
#include "desktop/midi/MidiEvent.h"
#include "engine/core/Ref.h"

class NotefallAudio;

class MidiKeyPress {
  public:
    static constexpr int kFirstFinger = 2000;
    static constexpr double kDampSeconds = 0.15;

    explicit MidiKeyPress(OnScreenKeyPress& keys);
    ~MidiKeyPress();
    MidiKeyPress(const MidiKeyPress&) = delete;
    MidiKeyPress& operator=(const MidiKeyPress&) = delete;

    // Once a frame, before the runtime's frame: `dt` advances the damping, then the events
    // received since the last frame are applied (the frame that follows sounds their notes).
    // `connected`: the keyboard is there now; a real-piano play then counts as listened to.
    void OnFrame(double dt, std::span<const desktop::MidiEvent> events, bool connected = true);
    // The keyboard went away: every held key is lifted, the pedal let go and the notes damped.
    void ReleaseAll();

    // The on-screen key name of a MIDI key number, empty outside 21 .. 108.
    [[nodiscard]] static std::string NoteName(int midiNumber);

    [[nodiscard]] bool SustainDown() const { return sustain_; }
    [[nodiscard]] int Presses() const { return presses_; }
    // Notes released while the pedal is down, still ringing.
    [[nodiscard]] const std::set<std::string>& Sustained() const { return sustained_; }
    [[nodiscard]] const std::set<std::string>& SoundOnly() const { return soundOnly_; }
    // Notes being damped now.
    [[nodiscard]] std::set<std::string> Damping() const;

  private:
    // Shared with the listener on the scene's note sounds, which may outlive this object.
    struct SoundState {
        std::map<std::string, float> velocity;  // notes pressed this frame -> their velocity
        std::map<std::string, double> damping;  // notes being damped -> seconds left
        std::map<std::string, float> dampFrom;  // their volume when damping began
    };

    void Handle(const desktop::MidiEvent& event);
    void Damp(const std::string& note);
    void AdvanceDamping(double dt);
    void ListenToSounds();

    OnScreenKeyPress& keys_;
    std::shared_ptr<SoundState> state_ = std::make_shared<SoundState>();
    engine::Ref<NotefallAudio> listening_;
    std::set<std::string> sustained_;
    std::set<std::string> soundOnly_;  // held notes heard without a key pressed
    bool sustain_ = false;
    int presses_ = 0;
};
