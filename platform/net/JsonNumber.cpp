/*
 * Holds a number as a signed integer, an unsigned integer or a double, and converts it without
 * wrapping or undefined casts. The factories set kind_ together with the one field that belongs to
 * it, and the conversions use kind_ to choose the field to read. FromText tries the three forms in
 * the order signed, unsigned, double, so a double is used only when no 64-bit integer fits the
 * whole text. ClampReal handles doubles going to integers, and OutOfRangeValue settles text that a
 * double can't hold.
 */
#include "net/JsonNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace net {
namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    // All-blank or empty text stops here; substr would throw if given npos as its start.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Value of numeric text that from_chars found too large or too small for a double: works out the
// decimal order of magnitude from the digits and the exponent and returns +-infinity or +-0.
double OutOfRangeValue(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    size_t i = negative ? 1 : 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    int64_t intDigits = 0;
    int64_t leadingFractionZeros = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
        } else if (!seenSignificant && text[i] == '0') {
            // Only zeros between the point and the first significant digit count: "0.001" gives 2.
            leadingFractionZeros += seenPoint ? 1 : 0;
        } else {
            seenSignificant = true;
            // Once a significant digit is seen, later zeros count as well, so "1200" gives 4.
            intDigits += seenPoint ? 0 : 1;
        }
    }
    constexpr int64_t kExponentCap = 1'000'000'000'000;
    int64_t exponent = 0;
    if (i + 1 < text.size()) {
        std::string_view digits = text.substr(i + 1);
        const bool negativeExponent = digits.front() == '-';
        // from_chars rejects a leading '+', so either sign is removed here and a minus is applied
        // afterwards.
        if (digits.front() == '-' || digits.front() == '+') {
            digits.remove_prefix(1);
        }
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // An exponent too long for int64_t leaves the variable at 0, which would look like no
        // exponent at all. The cap replaces it and also keeps the sum below from overflowing.
        if (result.ec != std::errc() || exponent > kExponentCap) {
            exponent = kExponentCap;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    // Power of ten of the first significant digit: "123e400" gives 2 + 400 = 402, "0.001e-400"
    // gives -3 - 400 = -403. The caller already knows the value is out of range, so the sign alone
    // separates infinity from zero.
    const int64_t order = (intDigits > 0 ? intDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
    const double magnitude = order >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

// Converts a double to an integer type: truncation toward zero, NaN as 0, clamped to the range.
template <class Int>
Int ClampReal(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // -min is a power of two, so it is exact as a double; max usually is not.
    const double upper = -static_cast<double>(std::numeric_limits<Int>::min());
    // For int64_t the bound is 2^63, one above max, so >= is needed to keep 2^63 itself from the
    // cast.
    if (value >= upper) {
        return std::numeric_limits<Int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    // The value now lies strictly between min and -min, so the cast is defined and drops the
    // fraction: -2.7 gives -2.
    return static_cast<Int>(value);
}

}  // namespace

JsonNumber JsonNumber::Signed(int64_t value) {
    JsonNumber number;
    number.kind_ = Kind::Signed;
    number.signed_ = value;
    return number;
}

JsonNumber JsonNumber::Unsigned(uint64_t value) {
    JsonNumber number;
    number.kind_ = Kind::Unsigned;
    number.unsigned_ = value;
    return number;
}

JsonNumber JsonNumber::Real(double value) {
    JsonNumber number;
    number.kind_ = Kind::Real;
    number.real_ = value;
    return number;
}

JsonNumber JsonNumber::FromText(std::string_view text) {
    std::string_view t = TrimSpace(text);
    // from_chars takes no leading '+'; accept one, but not "+-5".
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            return {};
        }
    }
    // A digit or a point must lead (after the sign), which keeps out "inf", "nan" and "-".
    const size_t lead = (!t.empty() && t.front() == '-') ? 1 : 0;
    // A lone "." passes this check but is refused later, when from_chars consumes nothing.
    if (t.size() <= lead || !(IsDigit(t[lead]) || t[lead] == '.')) {
        return {};
    }
    const char* begin = t.data();
    const char* end = t.data() + t.size();

    // Integer text keeps its exact value, so 64-bit ids survive the round trip.
    int64_t integer = 0;
    auto intResult = std::from_chars(begin, end, integer);
    // The whole text must be consumed. "1.5" stops at the point after reading 1 and goes on to the
    // double attempt.
    if (intResult.ec == std::errc() && intResult.ptr == end) {
        return Signed(integer);
    }
    uint64_t big = 0;
    // Takes values above the signed maximum, such as 9223372036854775808. Negative text fails here
    // because the unsigned form accepts no minus sign.
    auto bigResult = std::from_chars(begin, end, big);
    if (bigResult.ec == std::errc() && bigResult.ptr == end) {
        return Unsigned(big);
    }

    double real = 0;
    auto realResult = std::from_chars(begin, end, real, std::chars_format::general);
    // Checked before the range error, so "1e999x" reads as 0 rather than infinity.
    if (realResult.ptr != end) {
        return {};
    }
    // from_chars reports only that the value doesn't fit, not whether it was too large or too
    // small.
    if (realResult.ec == std::errc::result_out_of_range) {
        return Real(OutOfRangeValue(t));
    }
    if (realResult.ec != std::errc()) {
        return {};
    }
    return Real(real);
}

int64_t JsonNumber::ToInt64() const {
    switch (kind_) {
        case Kind::Signed:
            return signed_;
        case Kind::Unsigned:
            // Compared as unsigned, before the cast, so large values clamp instead of turning
            // negative.
            return unsigned_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(unsigned_);
        case Kind::Real:
            return ClampReal<int64_t>(real_);
    }
    return 0;
}

int32_t JsonNumber::ToInt32() const {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    switch (kind_) {
        case Kind::Signed:
            // The bounds are 64-bit, so the clamp happens before narrowing: 5000000000 gives
            // 2147483647.
            return static_cast<int32_t>(signed_ < kMin ? kMin : (signed_ > kMax ? kMax : signed_));
        case Kind::Unsigned:
            return unsigned_ > static_cast<uint64_t>(kMax) ? static_cast<int32_t>(kMax)
                                                           : static_cast<int32_t>(unsigned_);
        case Kind::Real:
            return ClampReal<int32_t>(real_);
    }
    return 0;
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double JsonNumber::ToDouble() const {
    switch (kind_) {
        case Kind::Signed:
            return static_cast<double>(signed_);
        case Kind::Unsigned:
            return static_cast<double>(unsigned_);
        case Kind::Real:
            return real_;
    }
    return 0;
}

float JsonNumber::ToFloat() const {
    const double value = ToDouble();
    // Narrowing a double outside float range is undefined; saturate to infinity as IEEE would.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        return value > 0 ? kInfinity : -kInfinity;
    }
    // NaN also arrives here, since it fails the comparison above, and stays NaN.
    return static_cast<float>(value);
}

bool JsonNumber::ToBool() const {
    switch (kind_) {
        case Kind::Signed:
            return signed_ != 0;
        case Kind::Unsigned:
            return unsigned_ != 0;
        case Kind::Real:
            // NaN compares unequal to 0, so it needs its own test to read as false; -0.0 equals 0
            // and is false already.
            return real_ != 0 && !std::isnan(real_);
    }
    return false;
}

}  // namespace net
