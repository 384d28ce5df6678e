#include "desktop/audio/LiveAudioBridge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace desktop {

LiveAudioBridge::LiveAudioBridge(engine::AudioMixer& engineMixer, RealtimeMixer& device)
    : LiveAudioBridge(engineMixer, device, Settings{}) {}

LiveAudioBridge::LiveAudioBridge(engine::AudioMixer& engineMixer, RealtimeMixer& device,
                                 Settings settings)
    : engine_(engineMixer), device_(device), settings_(settings) {
    if (engine_.SampleRate() != device_.SampleRate()) {
        engine::Log::Error("live audio: the engine mixes at " +
                           std::to_string(engine_.SampleRate()) + " Hz but the device plays " +
                           std::to_string(device_.SampleRate()) +
                           " Hz; the engine's sounds are not heard");
        return;
    }
    connected_ = engine_.AddOutput(this);
}

LiveAudioBridge::~LiveAudioBridge() {
    if (connected_) engine_.RemoveOutput(this);
}

void LiveAudioBridge::EndOfFrame(double) { Pump(); }

void LiveAudioBridge::GrowMargin(uint64_t shortBy) {
    // Until the device's pace is known, a short stream is the pace being learnt.
    if (consumedCount_ < kHistory) return;
    const double perMs = device_.SampleRate() / 1000.0;
    const auto step = static_cast<uint64_t>(
        std::llround(std::max(0.0, settings_.adaptiveMarginStepMs) * perMs));
    const auto most = static_cast<uint64_t>(
        std::llround(std::max(0.0, settings_.adaptiveMarginMaxMs) * perMs));
    adaptive_ = std::min(adaptive_ + std::max(shortBy, step), most);
}

uint64_t LiveAudioBridge::ExpectedConsumption() const {
    if (consumedCount_ == 0)
        return static_cast<uint64_t>(
            std::llround(std::max(0.0, settings_.initialFrameSeconds) * device_.SampleRate()));
    return *std::max_element(consumed_.begin(), consumed_.begin() + consumedCount_);
}

void LiveAudioBridge::Pump() {
    device_.CollectReleased();
    const uint64_t clock = device_.RenderedFrames();
    // A frame interval past maxFrameSeconds is a stall: not the pace to render ahead for, and
    // not a sign that the margin is too short.
    const auto longest = static_cast<uint64_t>(
        std::llround(std::max(0.0, settings_.maxFrameSeconds) * device_.SampleRate()));
    const bool stalled = started_ && clock - lastClock_ > longest;
    if (started_ && !stalled) {
        consumed_[consumedNext_] = clock - lastClock_;
        consumedNext_ = (consumedNext_ + 1) % kHistory;
        consumedCount_ = std::min(consumedCount_ + 1, kHistory);
    }
    lastClock_ = clock;
    if (!started_ || streamEnd_ < clock) {
        if (started_) {
            ++underruns_;  // the device has played silence since the stream ended
            if (!stalled) GrowMargin(clock - streamEnd_);
        }
        started_ = true;
        streamEnd_ = clock;
    }
    const uint64_t target = clock + ExpectedConsumption() + MarginFrames();
    lead_ = target - clock;
    if (target <= streamEnd_) return;  // still ahead from the previous frame
    const auto frames = static_cast<size_t>(target - streamEnd_);

    if (!connected_) {
        engine_.Render(frames);  // the engine's voices still run their course
        streamEnd_ += frames;
        return;
    }
    std::shared_ptr<engine::AudioClip> block = TakeBlock(frames);
    filling_ = block.get();
    filled_ = 0;
    engine_.Render(frames);
    filling_ = nullptr;
    // The device may have passed the stream's end while the block was rendered: then the block
    // starts where the device is, so it never overlaps the next one.
    uint64_t at = streamEnd_;
    if (const uint64_t now = device_.RenderedFrames(); now > at) {
        ++underruns_;
        GrowMargin(now - at);
        at = now;
    }
    if (device_.StartVoice(std::move(block), 1.0f, 1.0f, false, at) == RealtimeMixer::kNoVoice)
        ++dropped_;
    streamEnd_ = at + frames;
}

void LiveAudioBridge::Write(const float* interleavedStereo, size_t frames) {
    if (!filling_) return;  // rendered by someone else (a recorder driving the mixer)
    const size_t room = filling_->samples.size() / 2 - filled_;
    const size_t n = std::min(frames, room);
    std::copy_n(interleavedStereo, n * 2,
                filling_->samples.begin() + static_cast<long>(filled_ * 2));
    filled_ += n;
}

std::shared_ptr<engine::AudioClip> LiveAudioBridge::TakeBlock(size_t frames) {
    std::shared_ptr<engine::AudioClip> block;
    // Only the pool holds it: the device has handed it back, so it can be filled again.
    for (const auto& clip : pool_)
        if (clip.use_count() == 1) {
            block = clip;
            break;
        }
    if (!block) {
        block = std::make_shared<engine::AudioClip>();
        block->name = "live stream";
        block->sampleRate = device_.SampleRate();
        block->channels = 2;
        if (pool_.size() < kPoolSize) pool_.push_back(block);
    }
    block->samples.assign(frames * 2, 0.0f);
    return block;
}

}  // namespace desktop
