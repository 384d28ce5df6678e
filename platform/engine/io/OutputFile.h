#pragma once
// A file a program writes as its output, written so that nothing but a regular file is ever
// replaced. A regular file (or a path where nothing is yet) is written to a temporary beside it
// that takes its place only once every byte is written, flushed and closed; a failed write
// leaves the old file as it was. A FIFO, or standard output asked for as "-", is written
// through. Anything else at the path (a symbolic link, a device node, a directory, a socket) is
// left alone and the open fails with an error that says what is there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class OutputFile {
public:
    static constexpr const char* kStandardOutput = "-";

    OutputFile() = default;
    ~OutputFile();  // an output never committed is abandoned
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False (see Error()) when the path is not one to write or the temporary cannot be made.
    [[nodiscard]] bool Open(const std::filesystem::path& path);
    // False (see Error()) once anything could not be written; later writes do nothing.
    bool Write(const void* data, size_t size);
    // Only for a file written through a temporary (Seekable()): overwrites bytes already written.
    bool WriteAt(uint64_t offset, const void* data, size_t size);
    // Flushes, closes and puts the file in place; false (see Error()) if any step failed, in which
    // case the temporary is removed.
    [[nodiscard]] bool Commit();
    // Removes the temporary without touching the path.
    void Abandon();

    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
    [[nodiscard]] bool Seekable() const { return !temp_.empty(); }
    [[nodiscard]] bool Failed() const { return !error_.empty(); }
    [[nodiscard]] const std::string& Error() const { return error_; }

    // Empty when `path` may be written by Open, else why not ("is a symbolic link" ...).
    [[nodiscard]] static std::string Refusal(const std::filesystem::path& path);

private:
    void Fail(const std::string& what, int errnum);

    int fd_ = -1;
    std::filesystem::path path_;
    std::filesystem::path temp_;  // empty when written through
    std::string error_;
};

}  // namespace engine
