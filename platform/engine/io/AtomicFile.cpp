#include "engine/io/AtomicFile.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace engine {

std::string AtomicFile::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return Write(path, [&bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
}

std::string AtomicFile::Write(const std::filesystem::path& path, const std::function<void(std::ostream&)>& fill) {
    // A name unique to this process and call, so concurrent writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + temp.string();
        fill(out);
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return "cannot write " + temp.string();
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
    }
    return {};
}

}  // namespace engine
