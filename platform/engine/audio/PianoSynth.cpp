/*
 * Renders a note by summing decaying sine partials into a double buffer, shaping that sum with
 * attack, release and fade envelopes, then scaling it to kPeak. The order matters: the peak is
 * measured after the envelopes, so the finished note is what gets normalised. Samples become float
 * only in the last loop.
 */
#include "engine/audio/PianoSynth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

AudioClip PianoSynth::RenderNote(double frequency, double brightness, int sampleRate,
                                 double seconds, std::string name) {
    AudioClip clip{std::move(name), sampleRate, 1, {}};
    const size_t total = static_cast<size_t>(std::max(0.0, std::round(seconds * sampleRate)));
    if (total == 0 || frequency <= 0.0 || sampleRate <= 0) return clip;
    brightness = std::clamp(brightness, 0.0, 1.0);

    // Sum of partials f_n = n f0 sqrt(1 + B n^2), each an exponentially decaying sine computed by
    // rotating a complex phasor (cheap and exact enough in double precision).
    std::vector<double> sum(total, 0.0);
    // Brightness 0 to 1 raises this from 0.0001 to 0.0016, while the decay below shortens from 3 s
    // to 0.375 s.
    const double inharmonicity = 1e-4 * std::pow(2.0, brightness * 4.0);
    const double fundamentalDecay = 3.0 * std::pow(2.0, -brightness * 3.0);  // seconds to 1/e
    const double rolloff = 1.3 + 0.8 * brightness;                           // treble is purer
    for (int n = 1; n <= 10; ++n) {
        const double f = n * frequency * std::sqrt(1.0 + inharmonicity * n * n);
        // Partial frequencies rise with n, so the first one too high ends the series. At 4186 Hz,
        // 48 kHz and brightness 1, the second (about 8399 Hz) stays and the third passes 12000.
        if (f > 0.45 * sampleRate || f > 12000.0) break;
        const double amplitude = 1.0 / std::pow(n, rolloff);
        const double tau = fundamentalDecay / (1.0 + 0.5 * (n - 1));
        const double w = 2.0 * M_PI * f / sampleRate;
        const double decay = std::exp(-1.0 / (tau * sampleRate));
        const double stepRe = std::cos(w) * decay, stepIm = std::sin(w) * decay;
        // The output is the imaginary part, so starting on the real axis makes every partial begin
        // at zero.
        double re = amplitude, im = 0.0;
        for (size_t i = 0; i < total; ++i) {
            sum[i] += im;
            // The old re is still needed for im, hence the temporary.
            const double nextRe = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = nextRe;
        }
    }

    // Hammer attack (2 ms), damper release after the hold time, and a last fade that lands on zero.
    const size_t attack = std::max<size_t>(1, static_cast<size_t>(0.002 * sampleRate));
    // For 3 s at 48 kHz the smaller of 2.2 and 2.25 s wins, giving 105600 frames.
    const size_t hold =
        std::min(total, static_cast<size_t>(std::min(kHoldSeconds, seconds * 0.75) * sampleRate));
    const double releaseDecay = std::exp(-1.0 / (0.12 * sampleRate));
    const size_t fade =
        std::min(total, std::max<size_t>(1, std::min<size_t>(sampleRate / 20, total / 10)));
    double release = 1.0;
    for (size_t i = 0; i < total; ++i) {
        if (i < attack) sum[i] *= 0.5 * (1.0 - std::cos(M_PI * (i + 0.5) / attack));
        if (i >= hold) {
            sum[i] *= release;
            release *= releaseDecay;
        }
        if (i + fade >= total) {
            const double t = static_cast<double>(i + fade + 1 - total) / fade;  // 1/fade .. 1
            sum[i] *= 0.5 * (1.0 + std::cos(M_PI * t));
        }
    }
    sum[total - 1] = 0.0;

    double peak = 0.0;
    for (double s : sum) peak = std::max(peak, std::fabs(s));
    // An all-zero sum, as when even the first partial is too high, stays silent instead of
    // dividing by zero.
    const double scale = peak > 0.0 ? kPeak / peak : 0.0;
    clip.samples.resize(total);
    for (size_t i = 0; i < total; ++i) clip.samples[i] = static_cast<float>(sum[i] * scale);
    return clip;
}

}  // namespace engine
