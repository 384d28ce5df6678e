#pragma once
// Properties of one analytics event: string keys in insertion order, each with a string,
// integer, real or boolean value. Setting a key that is present replaces its value in place.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using PropertyValue = std::variant<std::string, int64_t, double, bool>;

// The kind a C++ value is sent as: booleans stay booleans (a plain overload on int would
// promote them), every other integer is an integer, floating point is real, text is a string.
template <class T>
concept PropertyArgument =
    std::is_arithmetic_v<std::remove_cvref_t<T>> || std::is_convertible_v<T, std::string_view>;

template <PropertyArgument T>
[[nodiscard]] PropertyValue ToPropertyValue(T&& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::same_as<D, bool>)
        return PropertyValue(std::in_place_type<bool>, value);
    else if constexpr (std::is_integral_v<D>)
        return PropertyValue(std::in_place_type<int64_t>, static_cast<int64_t>(value));
    else if constexpr (std::is_floating_point_v<D>)
        return PropertyValue(std::in_place_type<double>, static_cast<double>(value));
    else
        return PropertyValue(std::in_place_type<std::string>, std::string_view(value));
}

class EventProperties {
  public:
    void Set(std::string key, PropertyValue value);
    template <PropertyArgument T>
    void Set(std::string key, T&& value) {
        Set(std::move(key), ToPropertyValue(std::forward<T>(value)));
    }
    // Adds the key only when it is not there yet (an operation's own keys are set first and win).
    void Add(std::string key, PropertyValue value);
    template <PropertyArgument T>
    void Add(std::string key, T&& value) {
        Add(std::move(key), ToPropertyValue(std::forward<T>(value)));
    }

    [[nodiscard]] bool Has(std::string_view key) const;
    [[nodiscard]] const PropertyValue* Find(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key) const;
    [[nodiscard]] size_t Size() const { return entries_.size(); }
    [[nodiscard]] const std::vector<std::pair<std::string, PropertyValue>>& Entries() const {
        return entries_;
    }
    [[nodiscard]] std::vector<std::string> Keys() const;

  private:
    std::vector<std::pair<std::string, PropertyValue>> entries_;
};

}  // namespace sdk
