#pragma once
// Writes a whole file so that readers see either the old content or the new one: the bytes go
// to a temporary file beside it, which then replaces it. Only a regular file is ever replaced; a
// FIFO or standard output ("-") is written through, and anything else is refused (OutputFile).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AtomicFile {
public:
    // Empty on success, else what went wrong (naming the file).
    [[nodiscard]] static std::string Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
    [[nodiscard]] static std::string Write(const std::filesystem::path& path, std::string_view text);
    [[nodiscard]] static std::string Write(const std::filesystem::path& path, const void* data, size_t size);
    // The same for content that `fill` writes to the stream, so a large file never has to be
    // held in memory whole.
    [[nodiscard]] static std::string Write(const std::filesystem::path& path,
                                           const std::function<void(std::ostream&)>& fill);
};

}  // namespace engine
