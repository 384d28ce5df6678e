/*
 * Turns MIDI events into presses of on-screen keys and fades notes out once they are let go. A
 * press that is not taken can still sound directly, without a key. Note-off starts the fade at
 * once, or leaves it to the pedal's release while the pedal is down. Velocities and fades live in
 * state_, which the sound callback shares: OnFrame drops old velocities, advances the fades and
 * then handles the new events.
 */
#include "app/desktop/MidiKeyPress.h"

#include <algorithm>

#include "app/core/audio/NotefallAudio.h"
#include "engine/audio/PianoSampleBank.h"

namespace {

constexpr int kFirstMidi = 21;
constexpr int kLastMidi = 108;

engine::AudioSource* SourceOf(const std::string& note) {
    NotefallAudio* audio = NotefallAudio::instance.Get();
    Sound* sound = audio ? FindSound(audio->sounds, note) : nullptr;
    return sound ? sound->source.Get() : nullptr;
}

}  // namespace

MidiKeyPress::MidiKeyPress(OnScreenKeyPress& keys) : keys_(keys) {}

MidiKeyPress::~MidiKeyPress() = default;

std::string MidiKeyPress::NoteName(int midiNumber) {
    // The range is inclusive and covers 88 keys. Number 60 becomes key index 39; numbers outside
    // give an empty name, which callers treat as nothing to play.
    if (midiNumber < kFirstMidi || midiNumber > kLastMidi) return {};
    return engine::PianoSampleBank::KeyName(midiNumber - kFirstMidi);
}

std::set<std::string> MidiKeyPress::Damping() const {
    std::set<std::string> out;
    for (const auto& [note, left] : state_->damping) out.insert(note);
    return out;
}

void MidiKeyPress::ListenToSounds() {
    NotefallAudio* audio = NotefallAudio::instance.Get();
    // One callback per audio instance; without this test another would be added every frame.
    if (!audio || listening_.Get() == audio) return;
    listening_ = audio;
    // A note pressed from here starts at its velocity; any new start of a note ends its damping.
    std::weak_ptr<SoundState> weak = state_;
    // The callback holds the state weakly, so it does nothing if the audio object calls it after
    // this object is gone.
    audio->onNoteSounded.push_back([weak](const std::string& note, double) {
        std::shared_ptr<SoundState> state = weak.lock();
        if (!state) return;
        // The fade is dropped even when no velocity is waiting, or AdvanceDamping would go on
        // turning down the restarted note.
        state->damping.erase(note);
        state->dampFrom.erase(note);
        auto it = state->velocity.find(note);
        // No velocity means the note did not come from a waiting MIDI press, so its volume is left
        // alone.
        if (it == state->velocity.end()) return;
        if (engine::AudioSource* source = SourceOf(note))
            source->SetVolume(std::clamp(it->second / 127.0f, 0.0f, 1.0f));
        state->velocity.erase(it);
    });
}

void MidiKeyPress::OnFrame(double dt, std::span<const desktop::MidiEvent> events, bool connected) {
    ListenToSounds();
    if (connected) OnScreenKeyPress::KeyboardConnected();
    // Presses of the last frame have sounded by now (or never will).
    state_->velocity.clear();
    // Runs before the events, so a note released in this frame keeps its full fade time until the
    // next one.
    AdvanceDamping(dt);
    for (const desktop::MidiEvent& e : events) Handle(e);
}

void MidiKeyPress::Handle(const desktop::MidiEvent& event) {
    switch (event.type) {
        case desktop::MidiEventType::NoteOn: {
            const std::string note = NoteName(event.number);
            if (note.empty()) return;
            // The key holds the note again, so lifting the pedal must not damp it.
            sustained_.erase(note);
            // Each MIDI number has a finger of its own, which lets note-off release exactly this
            // press.
            if (keys_.Press(kFirstFinger + event.number, note)) {
                ++presses_;
                // Waits here for the sound callback, which turns 64 into a volume of about 0.5.
                state_->velocity[note] = static_cast<float>(event.value);
            } else if (NotefallAudio* audio = NotefallAudio::instance.Get();
                       audio && !keys_.IsDown(kFirstFinger + event.number)) {
                // No key took the press, so the note is remembered in soundOnly_ for note-off to
                // find.
                audio->Play(note, static_cast<float>(event.value));
                soundOnly_.insert(note);
            }
            return;
        }
        case desktop::MidiEventType::NoteOff: {
            const std::string note = NoteName(event.number);
            if (note.empty()) return;
            const bool keyUp = keys_.Release(kFirstFinger + event.number);
            // A note-off that matches neither a held key nor a sound-only note is ignored.
            if (!keyUp && soundOnly_.erase(note) == 0) return;
            if (sustain_)
                sustained_.insert(note);
            else
                Damp(note);
            return;
        }
        case desktop::MidiEventType::SustainOn:
            sustain_ = true;
            return;
        // Only notes whose keys are already up are in sustained_, so keys still held ring on.
        case desktop::MidiEventType::SustainOff: {
            sustain_ = false;
            std::set<std::string> ringing;
            ringing.swap(sustained_);
            for (const std::string& note : ringing) Damp(note);
            return;
        }
        case desktop::MidiEventType::ControlChange:
            return;
    }
}

void MidiKeyPress::Damp(const std::string& note) {
    engine::AudioSource* source = SourceOf(note);
    if (!source || !source->isPlaying()) return;
    state_->damping[note] = kDampSeconds;
    // The fade starts from the present volume, so damping a note that is already fading causes no
    // jump upwards.
    state_->dampFrom[note] = source->volume();
}

void MidiKeyPress::AdvanceDamping(double dt) {
    for (auto it = state_->damping.begin(); it != state_->damping.end();) {
        engine::AudioSource* source = SourceOf(it->first);
        it->second -= dt;
        if (!source || it->second <= 0) {
            if (source) source->Stop();
            // Must come before the erase below, which destroys the key that it->first refers to.
            state_->dampFrom.erase(it->first);
            it = state_->damping.erase(it);
            continue;
        }
        // Scaled from the remembered start, not the last volume: with half the time left, a note
        // that began at 0.8 is at 0.4.
        source->SetVolume(state_->dampFrom[it->first] *
                          static_cast<float>(it->second / kDampSeconds));
        ++it;
    }
}

void MidiKeyPress::ReleaseAll() {
    // Tries every piano key, and Release tells which of them were down.
    for (int n = kFirstMidi; n <= kLastMidi; ++n)
        if (keys_.Release(kFirstFinger + n)) Damp(NoteName(n));
    for (const std::string& note : soundOnly_) Damp(note);
    soundOnly_.clear();
    sustain_ = false;
    for (const std::string& note : sustained_) Damp(note);
    sustained_.clear();
}
