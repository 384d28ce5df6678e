#pragma once
// Mixes any number of voices (a clip plus playback state, like a game engine's audio source) into
// stereo float at the mixer's rate and hands each block to every output.
//
// Voices live in one contiguous array and are mixed with a non-virtual loop that neither locks nor
// allocates, so Render can later run on a real-time device thread with the setters arriving through
// a single-producer/single-consumer command queue. For now everything runs on the caller's thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class AudioMixer {
  public:
    using VoiceId = uint32_t;
    static constexpr VoiceId kNoVoice = 0;
    static constexpr size_t kBlockFrames = 256;
    static constexpr size_t kMaxVoices = 0xFFFF;
    static constexpr float kMinPitch = 1.0f / 16.0f;
    static constexpr float kMaxPitch = 16.0f;

    explicit AudioMixer(int sampleRate = 48000);

    [[nodiscard]] int SampleRate() const { return sampleRate_; }

    // Returns kNoVoice when kMaxVoices voices exist. Ids of destroyed voices stay invalid: every
    // call with one is ignored, and getters return defaults.
    [[nodiscard]] VoiceId CreateVoice();
    void DestroyVoice(VoiceId id);
    [[nodiscard]] bool IsValid(VoiceId id) const { return Find(id) != nullptr; }
    [[nodiscard]] size_t VoiceCount() const { return voices_.size() - freeSlots_.size(); }
    [[nodiscard]] size_t PlayingCount() const;

    // Setting a clip stops the voice. A clip that is not mono or stereo, has no sample rate (or
    // one above 768 kHz) or 2^31 frames or more is refused (logged as an error) and leaves the
    // voice without a clip.
    void SetClip(VoiceId id, AudioClipPtr clip);
    [[nodiscard]] AudioClipPtr Clip(VoiceId id) const;
    void SetVolume(VoiceId id, float volume);  // linear gain, clamped to [0, 1]
    [[nodiscard]] float Volume(VoiceId id) const;
    void SetPitch(VoiceId id,
                  float pitch);  // playback-rate factor, clamped to [kMinPitch, kMaxPitch]
    [[nodiscard]] float Pitch(VoiceId id) const;
    void SetLoop(VoiceId id, bool loop);
    [[nodiscard]] bool IsLooping(VoiceId id) const;
    void SetMute(VoiceId id, bool mute);  // a muted voice keeps advancing, silently
    [[nodiscard]] bool IsMuted(VoiceId id) const;

    // Starts from the beginning of the clip at the next rendered frame; restarts a playing voice.
    void Play(VoiceId id);
    // Starts from the beginning `seconds` into the audio still to be rendered (sample-exact
    // scheduling of sounds decided between two renders); a voice that is sounding plays on up
    // to that frame. `tag` names the start for the start observer (0: untagged).
    void PlayDelayed(VoiceId id, double seconds, uint32_t tag = 0);
    void Stop(VoiceId id);
    [[nodiscard]] bool IsPlaying(VoiceId id) const;
    // A start has been asked for and its first frame is not rendered yet.
    [[nodiscard]] bool IsWaiting(VoiceId id) const;
    // The tag of the voice's latest start (0 when none or untagged).
    [[nodiscard]] uint32_t StartTag(VoiceId id) const;

    // Called from Render for every start as its first frame is rendered: the voice, the
    // absolute output frame it begins at (counted like RenderedFrames) and its tag.
    using StartObserver = std::function<void(VoiceId, uint64_t frame, uint32_t tag)>;
    void SetStartObserver(StartObserver observer) { startObserver_ = std::move(observer); }
    // Playback position in seconds of the clip (0 when not playing).
    [[nodiscard]] double Time(VoiceId id) const;

    void SetMasterVolume(float volume);  // clamped to [0, 1]
    [[nodiscard]] float MasterVolume() const { return masterVolume_; }

    // Outputs are not owned. An output that needs a different rate is refused (logged as an error).
    bool AddOutput(AudioOutput* output);
    void RemoveOutput(AudioOutput* output);

    // Renders exactly `frames` frames into every output.
    void Render(size_t frames);
    // Renders the frames that fall within `seconds` of simulated time. The fractional remainder is
    // carried over, so after any sequence of calls the frames rendered by Advance equal
    // round(total seconds * rate).
    void Advance(double seconds);
    [[nodiscard]] uint64_t RenderedFrames() const { return renderedFrames_; }

  private:
    struct Voice {
        AudioClipPtr clip;
        const float* data = nullptr;  // clip->samples.data(), cached for the render loop
        uint64_t frames = 0;
        int channels = 0;
        int clipRate = 0;
        uint64_t position = 0;  // in clip frames, 32.32 fixed point
        uint64_t step = 0;      // position increment per output frame, 32.32 fixed point
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        bool playing = false;
        uint32_t delay = 0;  // frames of silence before a scheduled start
        uint32_t tag = 0;
        bool waiting = false;  // the start's first frame is still to be rendered
        bool handOver = false;  // the sound playing when the start was asked plays on until it
        bool alive = false;
        uint16_t generation = 0;
    };

    [[nodiscard]] Voice* Find(VoiceId id);
    [[nodiscard]] const Voice* Find(VoiceId id) const;
    void UpdateStep(Voice& voice) const;
    void RenderBlock(size_t frames);
    // Mixes (or, muted, skips) n frames of the voice at its position; false when it ended.
    bool MixInto(Voice& voice, float* dst, size_t n) const;

    int sampleRate_;
    float masterVolume_ = 1.0f;
    std::vector<Voice> voices_;
    std::vector<uint32_t> freeSlots_;
    std::vector<AudioOutput*> outputs_;
    StartObserver startObserver_;
    std::vector<float> block_;  // kBlockFrames interleaved stereo frames, allocated once
    uint64_t renderedFrames_ = 0;
    double pendingFrames_ = 0.0;  // Advance's carried-over fraction, always within [-0.5, 0.5]
};

}  // namespace engine
