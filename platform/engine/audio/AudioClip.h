#pragma once
// A sound held in memory: interleaved float samples at the clip's own rate.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, samples.size() == Frames() * channels

    [[nodiscard]] size_t Frames() const;
    [[nodiscard]] double Length() const;  // seconds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
