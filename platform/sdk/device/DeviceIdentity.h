#pragma once
// The device's unique identifier: a random UUID v4 in lowercase text, generated on first use
// and kept in <dataDir>/device-id so it stays the same across runs.
#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

class DeviceIdentity {
  public:
    // The stored id, or a fresh one that is stored now. A file with invalid content is replaced
    // (with a warning). If the id cannot be stored, a warning is logged and the fresh id is
    // returned for this run only.
    [[nodiscard]] static std::string Get(const std::filesystem::path& dataDir);

    // A new random UUID v4, e.g. "3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c".
    [[nodiscard]] static std::string Generate();

    // True for the canonical lowercase text of a UUID v4 (version 4, RFC 4122 variant).
    [[nodiscard]] static bool IsValid(std::string_view id);
};

}  // namespace sdk
