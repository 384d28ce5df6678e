#pragma once
// A number read from JSON (a number value or numeric text) with conversions that are defined for
// every input: integers keep their exact value until converted, fractions truncate toward zero,
// NaN reads as 0 and out-of-range values clamp to the target type's limits.
#include <cstdint>
#include <string_view>

namespace net {

class JsonNumber {
public:
    JsonNumber() = default;
    static JsonNumber Signed(int64_t value);
    static JsonNumber Unsigned(uint64_t value);
    static JsonNumber Real(double value);
    // Parses trimmed numeric text ("42", "-7", "+3", "1e3", "0.5"); anything else reads as 0.
    // Exponents too large for a double read as +-infinity, too small as 0.
    [[nodiscard]] static JsonNumber FromText(std::string_view text);

    [[nodiscard]] int64_t ToInt64() const;
    [[nodiscard]] int32_t ToInt32() const;
    [[nodiscard]] double ToDouble() const;
    // Magnitudes beyond float range become +-infinity.
    [[nodiscard]] float ToFloat() const;
    // Zero and NaN are false.
    [[nodiscard]] bool ToBool() const;

private:
    enum class Kind { Signed, Unsigned, Real };
    Kind kind_ = Kind::Signed;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double real_ = 0;
};

}  // namespace net
