#pragma once
// An image in memory, RGBA8, rows bottom-up as textures are addressed.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

using Texture2DPtr = std::shared_ptr<const Texture2D>;

}  // namespace engine
