/*
 * Turns main-thread calls into queued commands and applies them between stretches of rendered
 * audio. Each public setter packs a Command and pushes it through Send; Fill moves commands into
 * pending_, repeatedly takes the earliest due one, renders up to its onset and applies it.
 * Rendered blocks come back through Write, which copies them to target_, so Render may run only
 * inside RenderInto. Clips travel from command to slot to released_, and CollectReleased must keep
 * running on the main thread to drain that queue.
 */
#include "desktop/audio/RealtimeMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace desktop {
namespace {

// The formats AudioMixer::SetClip accepts. Checked here, on the main thread, so the mixer never
// has to refuse (and log) on the audio thread.
bool Playable(const engine::AudioClip& clip) {
    // The channel test comes first, so the modulo below cannot divide by zero. A stereo clip with
    // 5 samples fails, as 5 % 2 leaves half a frame.
    return (clip.channels == 1 || clip.channels == 2) && clip.sampleRate > 0 &&
           clip.sampleRate <= 768000 && clip.Frames() > 0 && clip.Frames() < (size_t{1} << 31) &&
           clip.samples.size() % static_cast<size_t>(clip.channels) == 0;
}

// NaN needs its own case because std::clamp compares with less-than and would return NaN
// unchanged.
float ClampVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

// All voices and pending entries are created here, so the audio thread never has to grow either
// table. A maxVoices of 0 becomes 1, which guarantees StartSlot a slot to choose.
RealtimeMixer::RealtimeMixer(int sampleRate, size_t maxVoices)
    : mixer_(sampleRate),
      slots_(std::clamp<size_t>(maxVoices, 1, kMaxVoices)),
      pending_(kPendingCapacity) {
    for (Slot& slot : slots_) slot.voice = mixer_.CreateVoice();
    // Registering this object as an output is what makes Render deliver its blocks to Write.
    mixer_.AddOutput(this);
}

RealtimeMixer::~RealtimeMixer() = default;

// ---- Main thread ----

bool RealtimeMixer::Send(Command&& command) { return commands_.TryPush(std::move(command)); }

RealtimeMixer::VoiceHandle RealtimeMixer::StartVoice(engine::AudioClipPtr clip, float volume,
                                                     float pitch, bool loop, uint64_t atFrame) {
    // Emptying the release queue before every clip goes out is what keeps it from filling up.
    CollectReleased();
    if (!clip || !Playable(*clip)) return kNoVoice;
    const VoiceHandle handle = nextHandle_;
    Command command;
    command.type = Command::Type::Start;
    command.voice = handle;
    command.clip = std::move(clip);
    command.value = ClampVolume(volume);
    command.pitch = pitch;
    command.loop = loop;
    command.atFrame = atFrame;
    // On a full queue the handle was never given out, so nextHandle_ stays put and the next call
    // uses the same number.
    if (!Send(std::move(command))) return kNoVoice;
    // Wrapping goes from 4294967295 to 1, skipping 0 because that is kNoVoice.
    nextHandle_ = nextHandle_ == std::numeric_limits<VoiceHandle>::max() ? 1 : nextHandle_ + 1;
    return handle;
}

// True means only that the command was queued. The handle is looked up when the audio thread
// applies it.
bool RealtimeMixer::StopVoice(VoiceHandle voice, uint64_t atFrame) {
    Command command;
    command.type = Command::Type::Stop;
    command.voice = voice;
    command.atFrame = atFrame;
    return Send(std::move(command));
}

bool RealtimeMixer::SetVolume(VoiceHandle voice, float volume, uint64_t atFrame) {
    Command command;
    command.type = Command::Type::Volume;
    command.voice = voice;
    command.value = ClampVolume(volume);
    command.atFrame = atFrame;
    return Send(std::move(command));
}

bool RealtimeMixer::SetPitch(VoiceHandle voice, float pitch, uint64_t atFrame) {
    Command command;
    command.type = Command::Type::Pitch;
    command.voice = voice;
    command.value = pitch;
    command.atFrame = atFrame;
    return Send(std::move(command));
}

bool RealtimeMixer::SetMasterVolume(float volume, uint64_t atFrame) {
    Command command;
    command.type = Command::Type::MasterVolume;
    command.value = ClampVolume(volume);
    command.atFrame = atFrame;
    return Send(std::move(command));
}

bool RealtimeMixer::StopAll(uint64_t atFrame) {
    Command command;
    command.type = Command::Type::StopAll;
    command.atFrame = atFrame;
    return Send(std::move(command));
}

size_t RealtimeMixer::CollectReleased() {
    size_t count = 0;
    engine::AudioClipPtr clip;
    while (released_.TryPop(clip)) {
        // If this was the last reference, the clip's memory is freed here, on the caller's thread.
        clip.reset();
        ++count;
    }
    return count;
}

// ---- Audio thread ----

void RealtimeMixer::Fill(float* out, size_t frames) noexcept {
    PullCommands();
    const uint64_t start = frame_;
    const uint64_t end = start + frames;
    for (size_t i = NextDue(end); i < pendingCount_; i = NextDue(end)) {
        Command& command = pending_[i];
        // Taking the maximum with frame_ keeps the subtraction below from wrapping. A kNow command
        // pulled in after rendering has reached 1050 gets onset 1050, not the buffer's start of
        // 1000.
        const uint64_t onset = std::max(command.atFrame == kNow ? start : command.atFrame, frame_);
        RenderInto(out + (frame_ - start) * 2, static_cast<size_t>(onset - frame_));
        Apply(command, onset);
        // StartSlot has already moved a Start command's clip into its slot, so this returns only a
        // reference still left in the command.
        if (command.clip) Release(std::move(command.clip));
        // Shifting keeps the remaining commands in arrival order, which breaks ties in NextDue.
        for (size_t j = i; j + 1 < pendingCount_; ++j) pending_[j] = std::move(pending_[j + 1]);
        --pendingCount_;
        PullCommands();  // a burst larger than the pending list is still applied in this buffer
    }
    RenderInto(out + (frame_ - start) * 2, static_cast<size_t>(end - frame_));

    size_t active = 0;
    // Voices that ran out during this buffer are freed here, which sends their clips back even if
    // no new voice ever needs the slot.
    for (Slot& slot : slots_) {
        if (slot.handle == kNoVoice) continue;
        if (!mixer_.IsPlaying(slot.voice))
            FreeSlot(slot);
        else
            ++active;
    }
    activeVoices_.store(active, std::memory_order_relaxed);
    // Stored last with release order, so a reader that sees this frame count through
    // RenderedFrames also sees an activeVoices_ at least as recent.
    renderedFrames_.store(frame_, std::memory_order_release);
}

void RealtimeMixer::PullCommands() {
    // Popping into a moved-from entry drops no clip reference here.
    while (pendingCount_ < pending_.size() && commands_.TryPop(pending_[pendingCount_]))
        ++pendingCount_;
}

// Returns the index of the earliest command due before bufferEnd, or pendingCount_ when there is
// none, which ends Fill's loop. An onset equal to bufferEnd waits for the next buffer.
size_t RealtimeMixer::NextDue(uint64_t bufferEnd) const {
    size_t best = pendingCount_;
    uint64_t bestOnset = bufferEnd;
    for (size_t i = 0; i < pendingCount_; ++i) {
        const uint64_t at = pending_[i].atFrame;
        const uint64_t onset = at == kNow || at < frame_ ? frame_ : at;
        // The strict comparison lets the first arrival win a tie, so a Start and a Volume for the
        // same frame are applied in the order they were sent.
        if (onset < bestOnset) {
            best = i;
            bestOnset = onset;
        }
    }
    return best;
}

void RealtimeMixer::Apply(Command& command, uint64_t frame) {
    using Type = Command::Type;
    if (command.type == Type::Start) {
        StartSlot(command, frame);
        return;
    }
    if (command.type == Type::MasterVolume) {
        mixer_.SetMasterVolume(command.value);
        return;
    }
    // Only voices already in a slot are stopped; a Start still pending with a later onset plays
    // when its time comes.
    if (command.type == Type::StopAll) {
        for (Slot& slot : slots_)
            if (slot.handle != kNoVoice) FreeSlot(slot);
        return;
    }
    Slot* slot = FindSlot(command.voice);
    if (!slot) return;
    if (command.type == Type::Stop)
        FreeSlot(*slot);
    else if (command.type == Type::Volume)
        mixer_.SetVolume(slot->voice, command.value);
    else if (command.type == Type::Pitch)
        mixer_.SetPitch(slot->voice, command.value);
}

void RealtimeMixer::StartSlot(Command& command, uint64_t frame) {
    // A free voice, one that has just run out, or else the one started longest ago.
    Slot* chosen = nullptr;
    // The scan goes on past sounding voices until it finds a usable slot, so an old voice is cut
    // off only when all are sounding. With start frames 300, 100 and 200, the second slot is
    // taken.
    for (Slot& slot : slots_) {
        if (slot.handle == kNoVoice || !mixer_.IsPlaying(slot.voice)) {
            chosen = &slot;
            break;
        }
        if (!chosen || slot.startedAt < chosen->startedAt) chosen = &slot;
    }
    // A voice that has run out may still hold its handle and clip, so the old clip must be handed
    // back before the slot is overwritten.
    if (chosen->handle != kNoVoice) FreeSlot(*chosen);
    chosen->handle = command.voice;
    chosen->clip = std::move(command.clip);
    chosen->startedAt = frame;
    mixer_.SetClip(chosen->voice, chosen->clip);
    mixer_.SetVolume(chosen->voice, command.value);
    mixer_.SetPitch(chosen->voice, command.pitch);
    mixer_.SetLoop(chosen->voice, command.loop);
    mixer_.Play(chosen->voice);
}

void RealtimeMixer::FreeSlot(Slot& slot) {
    // The mixer's reference goes first, so the one handed back is the audio side's last.
    mixer_.SetClip(slot.voice, nullptr);
    Release(std::move(slot.clip));
    slot.clip = nullptr;
    slot.handle = kNoVoice;
}

void RealtimeMixer::Release(engine::AudioClipPtr&& clip) {
    if (!clip) return;
    // When the queue is full, the reference is dropped on the calling thread and counted.
    if (!released_.TryPush(std::move(clip))) {
        releaseOverflows_.fetch_add(1, std::memory_order_relaxed);
        clip.reset();
    }
}

RealtimeMixer::Slot* RealtimeMixer::FindSlot(VoiceHandle handle) {
    // Free slots carry kNoVoice as their handle, so without this test a command for kNoVoice would
    // match one of them.
    if (handle == kNoVoice) return nullptr;
    for (Slot& slot : slots_)
        if (slot.handle == handle) return &slot;
    return nullptr;
}

// Advances the audio clock by exactly what was rendered; Fill derives its position in the output
// from frame_.
void RealtimeMixer::RenderInto(float* out, size_t frames) {
    if (frames == 0) return;
    target_ = out;
    mixer_.Render(frames);
    target_ = nullptr;
    frame_ += frames;
}

void RealtimeMixer::Write(const float* interleavedStereo, size_t frames) {
    std::memcpy(target_, interleavedStereo, frames * 2 * sizeof(float));
    // Moving target_ on lets one Render call deliver its audio in several blocks, placed end to
    // end.
    target_ += frames * 2;
}

}  // namespace desktop
