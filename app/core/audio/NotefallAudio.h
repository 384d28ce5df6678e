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
    void Play(const std::string& name, float velocity);
    void StopNote(const std::string& name);
    void StopAllNotes();
    void Mute(bool val) { isMute = val; }
    // Fades one note out in steps of 0.1 every 0.1 s, then stops it.
    engine::Task SoundRelease(std::string name);
};
