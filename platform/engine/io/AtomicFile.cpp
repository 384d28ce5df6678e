#include "engine/io/AtomicFile.h"

#include "engine/io/OutputFile.h"

namespace engine {

std::string AtomicFile::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return Write(path, bytes.data(), bytes.size());
}

std::string AtomicFile::Write(const std::filesystem::path& path, std::string_view text) {
    return Write(path, text.data(), text.size());
}

std::string AtomicFile::Write(const std::filesystem::path& path, const void* data, size_t size) {
    OutputFile file;
    if (!file.Open(path)) return file.Error();
    file.Write(data, size);
    if (!file.Commit()) return file.Error();
    return {};
}

}  // namespace engine
