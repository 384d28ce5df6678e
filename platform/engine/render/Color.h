/*
 * Holds a colour as four floats, opaque white by default, with a few constants and a conversion
 * from bytes.
 */
#pragma once
// Linear RGBA colour with components in 0..1.
#include <cstdint>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Divides by 255 with no gamma step: byte 51 becomes 0.2 and 255 exactly 1.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    [[nodiscard]] constexpr Color Opaque() const { return {r, g, b, 1}; }
};

}  // namespace engine
