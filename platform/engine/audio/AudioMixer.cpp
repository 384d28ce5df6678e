/*
 * Mixes voices into blocks of interleaved stereo floats and hands each block to the registered
 * outputs. Advance turns elapsed seconds into whole frames, Render cuts them into blocks, and
 * RenderBlock resolves delayed starts before MixInto adds a voice or, when it is silent, only
 * moves it on. Voices live in reused slots, and their ids carry the slot's generation, which
 * DestroyVoice advances to disown old ids. A voice's position counts clip frames in 32.32 fixed
 * point and grows by a step that combines pitch with the ratio of clip rate to mixer rate.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace engine {
namespace {

// The upper 32 bits of a position are the frame index and the lower 32 the fraction: frame 1.5 is
// 0x180000000.
constexpr int kFracBits = 32;
constexpr uint64_t kFracMask = (uint64_t{1} << kFracBits) - 1;
constexpr float kFracScale = 1.0f / 4294967296.0f;

// Mixes `n` output frames of one voice into `out` (interleaved stereo), reading the clip with
// linear interpolation. Returns false when a non-looping voice has run past its last frame.
template <int Channels>
bool MixVoice(const float* s, uint64_t frames, bool loop, uint64_t& position, uint64_t step,
              float gain, float* out, size_t n) {
    // SetClip admits fewer than 2^31 frames, so the shift stays below 2^63. PlayDelayed refuses
    // empty clips, so frames - 1 below does not wrap.
    const uint64_t end = frames << kFracBits;
    // Below this position the following frame exists, so the inner loop needs no bounds checks.
    const uint64_t interior = (frames - 1) << kFracBits;
    uint64_t pos = position;
    size_t i = 0;
    while (i < n) {
        if (pos < interior) {
            // Rounding up counts the output frames that start below interior. With interior at
            // frame 3, pos at 0 and a step of 2 frames, this gives 2, for positions 0 and 2. The
            // step must not be zero, which UpdateStep ensures.
            const uint64_t reachable = (interior - pos + step - 1) / step;
            const size_t m = static_cast<size_t>(std::min<uint64_t>(n - i, reachable));
            for (size_t k = 0; k < m; ++k, ++i, pos += step) {
                const size_t idx = static_cast<size_t>(pos >> kFracBits) * Channels;
                const float frac = static_cast<float>(pos & kFracMask) * kFracScale;
                if constexpr (Channels == 1) {
                    const float x = (s[idx] + (s[idx + 1] - s[idx]) * frac) * gain;
                    out[2 * i] += x;
                    out[2 * i + 1] += x;
                } else {
                    out[2 * i] += (s[idx] + (s[idx + 2] - s[idx]) * frac) * gain;
                    out[2 * i + 1] += (s[idx + 1] + (s[idx + 3] - s[idx + 1]) * frac) * gain;
                }
            }
            continue;
        }
        if (pos >= end) {
            if (!loop) break;
            // The remainder keeps the overshoot, so the loop stays in phase: in a clip of 100
            // frames, 100.25 becomes 0.25. It also covers a step longer than the whole clip.
            pos %= end;
            continue;
        }
        // The last frame interpolates towards the loop start, or towards silence.
        const size_t idx = static_cast<size_t>(pos >> kFracBits) * Channels;
        const float frac = static_cast<float>(pos & kFracMask) * kFracScale;
        for (int c = 0; c < 2; ++c) {
            // A mono clip feeds its single channel to both sides.
            const int ch = Channels == 1 ? 0 : c;
            const float a = s[idx + ch];
            const float b = loop ? s[ch] : 0.0f;
            out[2 * i + c] += (a + (b - a) * frac) * gain;
        }
        pos += step;
        ++i;
    }
    position = pos;
    // The last step may have passed the end just as the output filled up. Checking here reports a
    // finished voice now, not one block later, and leaves a looping one with a wrapped position.
    if (pos < end) return true;
    if (!loop) return false;
    position = pos % end;
    return true;
}

// Advances a muted voice without mixing it.
bool SkipVoice(uint64_t frames, bool loop, uint64_t& position, uint64_t step, size_t n) {
    // Time goes on while a voice is silent, so it comes back at the point it would have reached.
    // The end is treated as in MixVoice.
    const uint64_t end = frames << kFracBits;
    position += step * n;
    if (position < end) return true;
    if (!loop) return false;
    position %= end;
    return true;
}

}  // namespace

// The clamp keeps sampleRate_ above zero, as UpdateStep divides by it. block_ is sized here for
// kBlockFrames stereo frames, the most that RenderBlock may be asked for.
AudioMixer::AudioMixer(int sampleRate)
    : sampleRate_(std::clamp(sampleRate, 8000, 768000)), block_(kBlockFrames * 2, 0.0f) {
    if (sampleRate != sampleRate_)
        Log::Error("audio mixer: sample rate " + std::to_string(sampleRate) +
                   " out of range, using " + std::to_string(sampleRate_));
}

// The low 16 bits hold the slot plus one and the high bits the generation: slot 2 in generation 5
// is 0x50003. Low bits of zero wrap to a huge slot number, which the bounds check turns away.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    const uint32_t slot = (id & 0xFFFF) - 1;
    if (id == kNoVoice || slot >= voices_.size()) return nullptr;
    Voice& voice = voices_[slot];
    return voice.alive && voice.generation == (id >> 16) ? &voice : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->Find(id);
}

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else if (voices_.size() < kMaxVoices) {
        slot = static_cast<uint32_t>(voices_.size());
        voices_.emplace_back();
    } else {
        return kNoVoice;
    }
    Voice& voice = voices_[slot];
    // The generation has to outlive the reset; starting again from the default would let ids of
    // earlier voices in this slot match.
    const uint16_t generation = voice.generation;
    voice = Voice{};
    voice.generation = generation;
    voice.alive = true;
    return (static_cast<VoiceId>(generation) << 16) | (slot + 1);
}

void AudioMixer::DestroyVoice(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice) return;
    // Read before the reset wipes it. The reset also drops the voice's reference to its clip.
    const uint16_t next = static_cast<uint16_t>(voice->generation + 1);
    *voice = Voice{};
    voice->generation = next;
    freeSlots_.push_back((id & 0xFFFF) - 1);
}

// Voices still waiting for a delayed start are counted too.
size_t AudioMixer::PlayingCount() const {
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

void AudioMixer::SetClip(VoiceId id, AudioClipPtr clip) {
    Voice* voice = Find(id);
    if (!voice) return;
    // The position is measured in frames of the old clip, so a change of clip stops the voice and
    // rewinds it.
    voice->playing = false;
    voice->waiting = false;
    voice->handOver = false;
    voice->position = 0;
    // Limits keep the 32.32 fixed-point position and step from overflowing.
    if (clip && ((clip->channels != 1 && clip->channels != 2) || clip->sampleRate <= 0 ||
                 clip->sampleRate > 768000 || clip->Frames() >= (size_t{1} << 31) ||
                 clip->samples.size() % static_cast<size_t>(clip->channels) != 0)) {
        Log::Error("audio mixer: refusing clip '" + clip->name + "' (" +
                   std::to_string(clip->channels) + " channels, " +
                   std::to_string(clip->sampleRate) + " Hz)");
        // A refused clip is handled like null: the voice has zero frames and PlayDelayed ignores
        // it.
        clip = nullptr;
    }
    voice->clip = std::move(clip);
    // The mixing loops read these plain copies. The data pointer stays valid because voice->clip
    // shares ownership of the samples.
    voice->data = voice->clip ? voice->clip->samples.data() : nullptr;
    voice->frames = voice->clip ? voice->clip->Frames() : 0;
    voice->channels = voice->clip ? voice->clip->channels : 0;
    voice->clipRate = voice->clip ? voice->clip->sampleRate : 0;
    UpdateStep(*voice);
}

AudioClipPtr AudioMixer::Clip(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->clip : nullptr;
}

// A 44100 Hz clip at pitch 1 in a 48000 Hz mixer advances 0.91875 frames per output frame, scaled
// here by 2^32. The minimum of 1 covers a voice without a clip, whose rate is 0, and keeps the
// division in MixVoice defined. Call this after each change of pitch or clip.
void AudioMixer::UpdateStep(Voice& voice) const {
    const double ratio = static_cast<double>(voice.pitch) * voice.clipRate / sampleRate_;
    voice.step =
        std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(std::ldexp(ratio, kFracBits))));
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    // NaN is tested first because the comparisons in a clamp do not catch it.
    if (Voice* voice = Find(id))
        voice->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::Volume(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->volume : 0.0f;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    Voice* voice = Find(id);
    if (!voice) return;
    voice->pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    UpdateStep(*voice);
}

float AudioMixer::Pitch(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->pitch : 1.0f;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* voice = Find(id)) voice->loop = loop;
}

bool AudioMixer::IsLooping(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->loop;
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
    if (Voice* voice = Find(id)) voice->mute = mute;
}

bool AudioMixer::IsMuted(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->mute;
}

void AudioMixer::Play(VoiceId id) { PlayDelayed(id, 0.0); }

void AudioMixer::PlayDelayed(VoiceId id, double seconds, uint32_t tag) {
    Voice* voice = Find(id);
    if (!voice || voice->frames == 0) return;
    // Negative, NaN and infinite delays all mean an immediate start.
    const double frames = std::isfinite(seconds) && seconds > 0 ? std::round(seconds * sampleRate_) : 0.0;
    // Capped because converting a double beyond the range of uint32_t is undefined.
    voice->delay = static_cast<uint32_t>(std::min(frames, 4294967295.0));
    // A sounding voice plays on up to a later start (a restart scheduled ahead is not preceded
    // by silence); a waiting one has nothing to hand over.
    voice->handOver = voice->delay > 0 && voice->playing && !voice->waiting;
    // A voice that plays on keeps its position for now; RenderBlock rewinds it when the new start
    // arrives.
    if (!voice->handOver) voice->position = 0;
    voice->playing = true;
    // Set even without a delay, so that immediate starts also go through RenderBlock's start step
    // and reach the observer.
    voice->waiting = true;
    voice->tag = tag;
}

// Clearing the delay and the waiting flag also cancels a start that is still scheduled, and the
// observer never hears of it.
void AudioMixer::Stop(VoiceId id) {
    if (Voice* voice = Find(id)) {
        voice->playing = false;
        voice->position = 0;
        voice->delay = 0;
        voice->waiting = false;
        voice->handOver = false;
    }
}

bool AudioMixer::IsWaiting(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->playing && voice->waiting;
}

uint32_t AudioMixer::StartTag(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->tag : 0;
}

// True from the call to Play on, even before anything sounds; IsWaiting singles out voices whose
// start has not been rendered yet.
bool AudioMixer::IsPlaying(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->playing;
}

// This is time within the clip, so at pitch 2 it runs twice as fast as the output. A playing voice
// has a clip whose rate SetClip checked, so the divisor is not zero.
double AudioMixer::Time(VoiceId id) const {
    const Voice* voice = Find(id);
    if (!voice || !voice->playing) return 0.0;
    return std::ldexp(static_cast<double>(voice->position), -kFracBits) / voice->clipRate;
}

void AudioMixer::SetMasterVolume(float volume) {
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool AudioMixer::AddOutput(AudioOutput* output) {
    // A second entry for the same output would make it receive each block twice.
    if (!output || std::find(outputs_.begin(), outputs_.end(), output) != outputs_.end())
        return false;
    // An output that reports a rate of 0 is accepted at any mixer rate.
    if (output->SampleRate() != 0 && output->SampleRate() != sampleRate_) {
        Log::Error("audio mixer: output wants " + std::to_string(output->SampleRate()) +
                   " Hz, mixer runs at " + std::to_string(sampleRate_) + " Hz");
        return false;
    }
    // Only the pointer is kept, so the output must be removed before it is destroyed.
    outputs_.push_back(output);
    return true;
}

void AudioMixer::RemoveOutput(AudioOutput* output) { std::erase(outputs_, output); }

// Returns false once a voice that does not loop has reached its end.
bool AudioMixer::MixInto(Voice& voice, float* dst, size_t n) const {
    if (voice.mute || voice.volume * masterVolume_ == 0.0f)
        return SkipVoice(voice.frames, voice.loop, voice.position, voice.step, n);
    if (voice.channels == 1)
        return MixVoice<1>(voice.data, voice.frames, voice.loop, voice.position, voice.step,
                           voice.volume * masterVolume_, dst, n);
    return MixVoice<2>(voice.data, voice.frames, voice.loop, voice.position, voice.step,
                       voice.volume * masterVolume_, dst, n);
}

void AudioMixer::RenderBlock(size_t frames) {
    float* out = block_.data();
    std::fill_n(out, frames * 2, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.playing) continue;
        // A delayed start begins inside this block (or a later one); a sound it takes over
        // plays on until then.
        size_t skip = 0;
        // In blocks of 512 frames, a delay of 700 leaves 188 after the first block, and the second
        // block starts the sound at its frame 188.
        if (voice.delay > 0) {
            const size_t before = std::min<size_t>(voice.delay, frames);
            // If the old sound runs out before the new start, the rest of the delay is silent.
            if (voice.handOver && !MixInto(voice, out, before)) voice.handOver = false;
            // A delay of exactly one block drops to 0 here, and the start falls on the first frame
            // of the next block because waiting is still set.
            if (voice.delay >= frames) {
                voice.delay -= static_cast<uint32_t>(frames);
                continue;
            }
            skip = voice.delay;
            voice.delay = 0;
        }
        if (voice.waiting) {
            voice.waiting = false;
            voice.handOver = false;
            voice.position = 0;
            // The observer gets the voice's id, rebuilt as in CreateVoice, and the exact output
            // frame of the start, counted from the first frame this mixer rendered.
            if (startObserver_) {
                const auto slot = static_cast<uint32_t>(&voice - voices_.data());
                startObserver_((static_cast<VoiceId>(voice.generation) << 16) | (slot + 1), renderedFrames_ + skip,
                               voice.tag);
            }
        }
        // The offset is doubled because each output frame takes two floats.
        voice.playing = MixInto(voice, out + skip * 2, frames - skip);
        if (!voice.playing) voice.position = 0;
    }
    // The outputs share one buffer, and the sum is not limited, so several loud voices can exceed
    // 1.0. renderedFrames_ grows only afterwards, as start times are counted from the beginning of
    // the block.
    for (AudioOutput* output : outputs_) output->Write(out, frames);
    renderedFrames_ += frames;
}

void AudioMixer::Render(size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kBlockFrames);
        RenderBlock(n);
        frames -= n;
    }
}

void AudioMixer::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    // The rounding error is carried over so that it does not add up. At 48000 Hz, three calls of
    // 1/144 s are 333.33 frames each and render 333, 334 and 333, exactly 1000 together. The carry
    // can be negative, but never so far that a positive time rounds to less than zero frames.
    pendingFrames_ += seconds * sampleRate_;
    const double whole = std::round(pendingFrames_);
    pendingFrames_ -= whole;
    Render(static_cast<size_t>(whole));
}

}  // namespace engine
