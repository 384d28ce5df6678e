#pragma once
// Signals and measurements shared by the audio tests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

// A clip whose sample i of channel c is value(i, c).
inline engine::AudioClipPtr MakeClip(int sampleRate, int channels, size_t frames,
                                     const std::function<float(size_t, int)>& value,
                                     std::string name = "test") {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->channels = channels;
    clip->samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) clip->samples[i * channels + c] = value(i, c);
    return clip;
}

inline engine::AudioClipPtr Constant(float level, size_t frames, int sampleRate = 48000) {
    return MakeClip(sampleRate, 1, frames, [level](size_t, int) { return level; });
}

inline engine::AudioClipPtr Sine(double frequency, double seconds, int sampleRate,
                                 float amplitude = 0.5f) {
    const auto frames = static_cast<size_t>(std::llround(seconds * sampleRate));
    return MakeClip(sampleRate, 1, frames, [=](size_t i, int) {
        return amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / sampleRate));
    });
}

inline float Peak(const engine::AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Frequency of a clean periodic signal from its rising zero crossings, interpolated to sub-sample
// precision. `stride` and `offset` pick one channel out of interleaved samples.
inline double ZeroCrossingFrequency(const std::vector<float>& samples, size_t stride, size_t offset,
                                    size_t fromFrame, size_t toFrame, int sampleRate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = fromFrame + 1; i < toFrame; ++i) {
        const float a = samples[(i - 1) * stride + offset], b = samples[i * stride + offset];
        if (a < 0.0f && b >= 0.0f) {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * sampleRate / (last - first);
}

// Fundamental of a mono clip by normalised autocorrelation over a window starting at
// `startSeconds`, searching periods within half an octave of `expected` either way so that
// harmonics cannot be mistaken for the fundamental. Returns 0 when nothing periodic is found.
inline double AutocorrelationFrequency(const engine::AudioClip& clip, double expected,
                                       double startSeconds = 0.1, size_t window = 4096) {
    const double rate = clip.sampleRate;
    const auto minLag = static_cast<size_t>(std::floor(rate / (expected * std::sqrt(2.0))));
    const auto maxLag = static_cast<size_t>(std::ceil(rate * std::sqrt(2.0) / expected)) + 1;
    const auto start = static_cast<size_t>(startSeconds * rate);
    if (minLag < 2 || start + window + maxLag + 1 > clip.samples.size()) return 0.0;
    const float* x = clip.samples.data() + start;
    std::vector<double> r(maxLag + 2, 0.0);
    double energy0 = 0.0;
    for (size_t i = 0; i < window; ++i) energy0 += double(x[i]) * x[i];
    for (size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double dot = 0.0, energy = 0.0;
        for (size_t i = 0; i < window; ++i) {
            dot += double(x[i]) * x[i + lag];
            energy += double(x[i + lag]) * x[i + lag];
        }
        r[lag] = energy0 > 0 && energy > 0 ? dot / std::sqrt(energy0 * energy) : 0.0;
    }
    size_t best = minLag;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] > r[best]) best = lag;
    if (r[best] < 0.5) return 0.0;
    // Parabolic interpolation around the peak for a sub-sample period.
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    const double denom = a - 2 * b + c;
    const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return rate / (best + shift);
}

}  // namespace audio_test
