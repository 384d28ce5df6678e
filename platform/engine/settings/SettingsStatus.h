#pragma once
// Outcome of a settings operation: ok, or an error text for the log or the user.
#include <string>
#include <utility>

namespace engine {

struct [[nodiscard]] SettingsStatus {
    bool ok = true;
    std::string error;

    static SettingsStatus Ok() { return {}; }
    static SettingsStatus Error(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace engine
