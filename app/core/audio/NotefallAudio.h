#pragma once
// The 88 piano notes of a play scene. A note sounds at a loudness taken from its velocity;
// a repeated note restarts its sample; a global mute silences every note.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/audio/Sound.h"
#include "engine/core/Component.h"

class NotefallAudio : public engine::Component {
public:
    static inline engine::Ref<NotefallAudio> instance;

    std::vector<Sound> sounds;
    // Raised for every note that starts sounding: its name and the simulated moment (seconds).
    std::vector<std::function<void(const std::string&, double)>> onNoteSounded;  // "A0" ... "C8" in chromatic order (scene content)
    bool isMute = false;

    void Awake() override;
    void Start() override;

    // velocity on the MIDI scale 0..127; the volume is velocity / 127, kept within 0..1.
    // A note whose scheduled start (PlayAt with a tag) is still to be heard is not started
    // again: the press merges with it (its loudness, the scheduled sample).
    void Play(const std::string& name, float velocity);
    // Plays as Play does, at the simulated moment `moment` (within the coming physics step),
    // sample-exact, or now when `moment` is negative; `tag` (not 0) names the start, so it can
    // be cancelled.
    void PlayAt(const std::string& name, float velocity, double moment, uint32_t tag);
    // Stops the note if its start `tag` has not been heard yet; true when it was cancelled.
    bool CancelScheduled(const std::string& name, uint32_t tag);
    void StopNote(const std::string& name);
    void StopAllNotes();
    void Mute(bool val) { isMute = val; }
    // Fades one note out in steps of 0.1 every 0.1 s, then stops it.
    engine::Task SoundRelease(std::string name);

private:
    // A negative moment: now.
    void Start(const std::string& name, float velocity, double moment, uint32_t tag);
};
