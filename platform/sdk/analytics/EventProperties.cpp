/*
 * Stores event properties in a vector searched from the front, which preserves insertion order at
 * the cost of linear lookups. Set and Add both look for the key first, so it appears once.
 */
#include "sdk/analytics/EventProperties.h"

namespace sdk {

void EventProperties::Set(std::string key, PropertyValue value) {
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void EventProperties::Add(std::string key, PropertyValue value) {
    if (!Has(key)) entries_.emplace_back(std::move(key), std::move(value));
}

bool EventProperties::Has(std::string_view key) const { return Find(key) != nullptr; }

// The pointer goes stale once a later Set or Add appends an entry.
const PropertyValue* EventProperties::Find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

// A missing key and a value of another kind both give "".
std::string EventProperties::GetString(std::string_view key) const {
    const PropertyValue* v = Find(key);
    if (!v) return {};
    if (auto* s = std::get_if<std::string>(v)) return *s;
    return {};
}

std::vector<std::string> EventProperties::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& [k, v] : entries_) keys.push_back(k);
    return keys;
}

}  // namespace sdk
