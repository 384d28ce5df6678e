#pragma once
// Properties of one analytics event: string keys in insertion order, each with a string,
// integer, real or boolean value. Setting a key that is present replaces its value in place.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

using PropertyValue = std::variant<std::string, int64_t, double, bool>;

class EventProperties {
public:
    void Set(std::string key, PropertyValue value);
    void Set(std::string key, const char* value) { Set(std::move(key), PropertyValue(std::string(value))); }
    void Set(std::string key, int value) { Set(std::move(key), PropertyValue(static_cast<int64_t>(value))); }
    void Set(std::string key, float value) { Set(std::move(key), PropertyValue(static_cast<double>(value))); }
    // Adds the key only when it is not there yet (an operation's own keys are set first and win).
    void Add(std::string key, PropertyValue value);

    [[nodiscard]] bool Has(std::string_view key) const;
    [[nodiscard]] const PropertyValue* Find(std::string_view key) const;
    [[nodiscard]] std::string GetString(std::string_view key) const;
    [[nodiscard]] size_t Size() const { return entries_.size(); }
    [[nodiscard]] const std::vector<std::pair<std::string, PropertyValue>>& Entries() const { return entries_; }
    [[nodiscard]] std::vector<std::string> Keys() const;

private:
    std::vector<std::pair<std::string, PropertyValue>> entries_;
};

}  // namespace sdk
