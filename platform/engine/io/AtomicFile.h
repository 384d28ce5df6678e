#pragma once
// Writes a whole file so that readers see either the old content or the new one: the bytes go
// to a temporary file beside it, which then replaces it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class AtomicFile {
public:
    // Empty on success, else what went wrong (naming the file).
    [[nodiscard]] static std::string Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
    // The same for content that `fill` writes to the stream, so a large file never has to be
    // held in memory whole.
    [[nodiscard]] static std::string Write(const std::filesystem::path& path,
                                           const std::function<void(std::ostream&)>& fill);
};

}  // namespace engine
