/*
 * Turns simulated moments into start delays for the mixer and advances the mixer by each frame's
 * unscaled time. The static functions read file-level state published by the most recently
 * constructed instance.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {
namespace {
AudioMixer* g_mixer = nullptr;
AudioSystem* g_offline = nullptr;
double g_renderedUntil = 0;
}  // namespace

AudioSystem::AudioSystem(AudioMixer& mixer) : mixer_(&mixer), renderedUntil_(Time::unscaledTime) {
    g_offline = this;
    g_renderedUntil = renderedUntil_;
}

AudioSystem::~AudioSystem() {
    // A newer instance may have registered since, and its registration has to survive.
    if (g_offline == this) g_offline = nullptr;
}

AudioMixer& AudioSystem::Mixer() {
    if (g_mixer) return *g_mixer;
    static AudioMixer fallback(48000);
    return fallback;
}

void AudioSystem::SetMixer(AudioMixer* mixer) { g_mixer = mixer; }

double AudioSystem::Now() {
    double now = Time::unscaledTime;
    if (Time::inFixedTimeStep) {
        // A physics step stands for an earlier moment of the frame than the frame's time.
        double behind = Time::time - Time::fixedTime;
        // Converts scaled lag to unscaled: 0.01 s behind at timeScale 0.5 is 0.02 s. A timeScale
        // of 0 must not divide.
        now -= Time::timeScale > 0 ? behind / Time::timeScale : 0;
    }
    return now;
}

double AudioSystem::StartDelay() {
    if (!g_offline) return 0;
    return std::max(0.0, Now() - g_renderedUntil);
}

double AudioSystem::DelayUntil(double moment) {
    if (!std::isfinite(moment)) return 0;
    // With no offline system, frame time 10.00 and step 0.02 give base 9.98, so moment 9.99 is
    // delayed 0.01 s.
    const double base = g_offline ? g_renderedUntil : Time::unscaledTime - Time::fixedDeltaTime;
    return std::max(0.0, moment - base);
}

double AudioSystem::RenderedUntil() { return g_offline ? g_renderedUntil : Time::unscaledTime; }

void AudioSystem::EndOfFrame(double unscaledDeltaTime) {
    mixer_->Advance(unscaledDeltaTime);
    renderedUntil_ += unscaledDeltaTime;
    if (g_offline == this) g_renderedUntil = renderedUntil_;
}

}  // namespace engine
