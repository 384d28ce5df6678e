#pragma once
// Plays what the engine's sounds do (AudioSource Play/Stop/volume/pitch, and everything else
// that drives the engine's AudioMixer) on the live device, with no change to game code.
//
// In the live app this system takes the place of the offline AudioSystem. The engine mixer stays
// on the main thread, untouched by the audio thread: at the end of each frame the bridge renders
// it ahead by as much audio as the device will consume before the next frame (the most the device
// consumed between two recent frames, plus an optional margin), and sends that block to the
// RealtimeMixer as a clip whose onset is the exact audio frame where the previous block ends. The
// blocks join sample for sample into one continuous stream.
//
// With no offline AudioSystem running, a sound started in a frame begins at the start of the next
// block (AudioSystem::StartDelay() is 0), which is where the device clock stood when the frame
// ended, give or take the frame-to-frame jitter of the device's consumption: typically within one
// device buffer. If a frame comes too late and the device has played all it was given, the
// stream restarts at the device clock (a short gap, counted in Underruns) instead of overlapping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/audio/RealtimeMixer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/RuntimeSystem.h"

namespace desktop {

class LiveAudioBridge : public engine::RuntimeSystem, private engine::AudioOutput {
  public:
    struct Settings {
        // Extra audio rendered ahead of the expected need, against late frames, in frames at the
        // device's rate. Every frame of it is added latency.
        size_t marginFrames = 0;
        // Each time a frame comes later than the margin allows (an underrun that is not a stall)
        // once the pace history is full, the margin grows by what the stream fell short, at least
        // this many milliseconds, up to adaptiveMarginMaxMs: a machine whose frames jitter gets
        // the lead it needs once, a steady one keeps the shortest path.
        double adaptiveMarginStepMs = 1.0;
        double adaptiveMarginMaxMs = 16.0;
        // How much the device is expected to consume per frame before any frame was measured.
        double initialFrameSeconds = 1.0 / 60;
        // A frame interval longer than this (a scene load, a stall) is not taken as the
        // pace to render ahead for: it ends in a gap either way.
        double maxFrameSeconds = 0.05;
    };

    // The engine mixer must run at the device's rate (an error is logged once otherwise, and
    // the engine's voices then advance silently). Both must outlive the bridge.
    LiveAudioBridge(engine::AudioMixer& engineMixer, RealtimeMixer& device);
    LiveAudioBridge(engine::AudioMixer& engineMixer, RealtimeMixer& device, Settings settings);
    ~LiveAudioBridge() override;
    LiveAudioBridge(const LiveAudioBridge&) = delete;
    LiveAudioBridge& operator=(const LiveAudioBridge&) = delete;

    [[nodiscard]] bool RatesMatch() const { return connected_; }

    // Renders ahead and sends the block (see above). Also callable outside a Runtime.
    void EndOfFrame(double unscaledDeltaTime) override;
    void Pump();

    // The device frame where the stream sent so far ends.
    [[nodiscard]] uint64_t StreamEnd() const { return streamEnd_; }
    // Times the device ran out of stream before the next block came.
    [[nodiscard]] uint64_t Underruns() const { return underruns_; }
    // Blocks the device's command queue had no room for (heard as a gap).
    [[nodiscard]] uint64_t DroppedBlocks() const { return dropped_; }
    // How far ahead of the device clock the last block was rendered to, in frames.
    [[nodiscard]] uint64_t LeadFrames() const { return lead_; }
    // The margin now in use: the configured one plus what late frames added.
    [[nodiscard]] uint64_t MarginFrames() const { return settings_.marginFrames + adaptive_; }

  private:
    static constexpr size_t kHistory = 16;
    static constexpr size_t kPoolSize = 8;

    void Write(const float* interleavedStereo, size_t frames) override;
    [[nodiscard]] int SampleRate() const override { return device_.SampleRate(); }
    [[nodiscard]] std::shared_ptr<engine::AudioClip> TakeBlock(size_t frames);
    [[nodiscard]] uint64_t ExpectedConsumption() const;
    void GrowMargin(uint64_t shortBy);

    engine::AudioMixer& engine_;
    RealtimeMixer& device_;
    Settings settings_;
    bool connected_ = false;
    bool started_ = false;
    uint64_t streamEnd_ = 0;
    uint64_t lastClock_ = 0;
    uint64_t lead_ = 0;
    uint64_t underruns_ = 0;
    uint64_t adaptive_ = 0;  // margin added after late frames
    uint64_t dropped_ = 0;
    std::array<uint64_t, kHistory> consumed_{};  // device frames consumed between recent frames
    size_t consumedCount_ = 0;
    size_t consumedNext_ = 0;
    // Blocks being filled, and the blocks made so far: one the device has handed back (only the
    // pool still holds it) is filled again rather than allocating a new one every frame.
    engine::AudioClip* filling_ = nullptr;
    size_t filled_ = 0;
    std::vector<std::shared_ptr<engine::AudioClip>> pool_;
};

}  // namespace desktop
