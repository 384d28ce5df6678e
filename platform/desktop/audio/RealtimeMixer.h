#pragma once
// The live half of the audio engine: the main thread sends voice commands through a lock-free
// queue, and the device's callback thread calls Fill to render the next buffer.
//
// Fill runs the engine's AudioMixer on a fixed table of voices created by the constructor, so
// it never allocates, locks or logs. Commands carry an onset on the audio timeline (frames since
// the first Fill); Fill splits its buffer at each onset, so a voice starts and stops on the exact
// frame asked for, or at the start of the next buffer when asked for "now" or for a moment
// already rendered. Clips are handed to the callback by shared_ptr inside the command and handed
// back through a second queue when their voice is done, so the last reference to a clip is always
// dropped on the main thread (CollectReleased), never on the audio thread.
//
// Threads: one main thread calls everything except Fill; one audio thread calls Fill. Without a
// device both may be the same thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "desktop/util/SpscQueue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace desktop {

class RealtimeMixer : private engine::AudioOutput {
  public:
    using VoiceHandle = uint32_t;
    static constexpr VoiceHandle kNoVoice = 0;
    // Onset meaning "at the start of the next buffer".
    static constexpr uint64_t kNow = std::numeric_limits<uint64_t>::max();
    static constexpr size_t kMaxVoices = 256;
    static constexpr size_t kCommandCapacity = 1024;
    // Commands popped from the queue whose onset lies in a later buffer wait here; while this many
    // wait, later commands stay in the queue until one of them is due.
    static constexpr size_t kPendingCapacity = 256;
    // Every clip reference on the audio side came through the command queue, sits in the pending
    // list or holds a voice, and StartVoice empties this queue before it sends another clip; so
    // with room for all three at once, handing a clip back can never fail.
    static constexpr size_t kReleaseCapacity = 2048;
    static_assert(kReleaseCapacity >= kCommandCapacity + kPendingCapacity + kMaxVoices);

    // maxVoices is clamped to [1, kMaxVoices]. When all voices sound, a new one takes over the
    // voice started longest ago.
    explicit RealtimeMixer(int sampleRate = 48000, size_t maxVoices = 128);
    ~RealtimeMixer() override;
    RealtimeMixer(const RealtimeMixer&) = delete;
    RealtimeMixer& operator=(const RealtimeMixer&) = delete;

    [[nodiscard]] int SampleRate() const { return mixer_.SampleRate(); }
    [[nodiscard]] size_t MaxVoices() const { return slots_.size(); }

    // ---- Main thread ----

    // Plays `clip` from its start at `atFrame` (see RenderedFrames). Returns kNoVoice, sending
    // nothing, when the clip is missing, empty or in a format the mixer cannot play, or when the
    // command queue is full. Volume is clamped to [0, 1], pitch to the mixer's range.
    [[nodiscard]] VoiceHandle StartVoice(engine::AudioClipPtr clip, float volume = 1.0f,
                                         float pitch = 1.0f, bool loop = false,
                                         uint64_t atFrame = kNow);
    // These return false when the command queue is full. A handle whose voice has ended (or was
    // taken over) is ignored by the audio thread.
    bool StopVoice(VoiceHandle voice, uint64_t atFrame = kNow);
    bool SetVolume(VoiceHandle voice, float volume, uint64_t atFrame = kNow);
    bool SetPitch(VoiceHandle voice, float pitch, uint64_t atFrame = kNow);
    bool SetMasterVolume(float volume, uint64_t atFrame = kNow);
    bool StopAll(uint64_t atFrame = kNow);

    // Drops the main thread's share of clips whose voices are done; returns how many. Call once
    // per frame (StartVoice also calls it).
    size_t CollectReleased();

    // Frames rendered so far: the audio clock onsets are given in. Updated after every Fill.
    [[nodiscard]] uint64_t RenderedFrames() const {
        return renderedFrames_.load(std::memory_order_acquire);
    }
    // Voices holding a clip after the last Fill.
    [[nodiscard]] size_t ActiveVoices() const {
        return activeVoices_.load(std::memory_order_relaxed);
    }
    // Clips the audio thread had to drop itself because the release queue was full (stays 0 by
    // the capacity rule above; a non-zero value is a bug).
    [[nodiscard]] uint64_t ReleaseOverflows() const {
        return releaseOverflows_.load(std::memory_order_relaxed);
    }

    // ---- Audio thread ----

    // Renders `frames` frames of interleaved stereo float into `out`, applying every command
    // whose onset falls inside them.
    void Fill(float* out, size_t frames) noexcept;

  private:
    struct Command {
        enum class Type : uint8_t { Start, Stop, Volume, Pitch, MasterVolume, StopAll };
        Type type = Type::StopAll;
        VoiceHandle voice = kNoVoice;
        engine::AudioClipPtr clip;
        float value = 1.0f;  // volume, or pitch for Type::Pitch
        float pitch = 1.0f;  // Type::Start only
        bool loop = false;
        uint64_t atFrame = kNow;
    };
    struct Slot {
        VoiceHandle handle = kNoVoice;  // kNoVoice when free
        engine::AudioMixer::VoiceId voice = engine::AudioMixer::kNoVoice;
        engine::AudioClipPtr clip;  // the audio side's reference while the voice is held
        uint64_t startedAt = 0;
    };

    bool Send(Command&& command);
    void Write(const float* interleavedStereo, size_t frames) override;

    // Audio thread only.
    void PullCommands();
    [[nodiscard]] size_t NextDue(uint64_t bufferEnd) const;
    void Apply(Command& command, uint64_t frame);
    void StartSlot(Command& command, uint64_t frame);
    void FreeSlot(Slot& slot);
    void Release(engine::AudioClipPtr&& clip);
    [[nodiscard]] Slot* FindSlot(VoiceHandle handle);
    void RenderInto(float* out, size_t frames);

    engine::AudioMixer mixer_;
    SpscQueue<Command, kCommandCapacity> commands_;
    SpscQueue<engine::AudioClipPtr, kReleaseCapacity> released_;
    VoiceHandle nextHandle_ = 1;  // main thread

    // Audio thread state.
    std::vector<Slot> slots_;
    std::vector<Command> pending_;  // kPendingCapacity entries, the first pendingCount_ in use
    size_t pendingCount_ = 0;
    uint64_t frame_ = 0;       // audio clock
    float* target_ = nullptr;  // where the mixer's blocks go during RenderInto
    std::atomic<uint64_t> renderedFrames_{0};
    std::atomic<size_t> activeVoices_{0};
    std::atomic<uint64_t> releaseOverflows_{0};
};

}  // namespace desktop
