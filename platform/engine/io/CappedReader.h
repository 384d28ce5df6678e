#pragma once
// Reads a whole input file of any kind (regular file, FIFO, device, standard input through
// /dev/stdin) without letting it fill memory or hang the program: reading stops past a byte
// limit, and a source that stays silent or drips on for too long is given up.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class CappedReader {
public:
    enum class Status { Ok, CannotOpen, IsDirectory, TooLarge, ReadError, TimedOut };
    struct Result {
        Status status = Status::Ok;
        std::string bytes;
        uint64_t size = 0;  // TooLarge: the file's size when known, else the bytes read before stopping
        int errnum = 0;     // CannotOpen, ReadError
        [[nodiscard]] bool ok() const { return status == Status::Ok; }
    };
    struct Limits {
        size_t maxBytes = 0;
        int quietMs = 10000;   // longest wait for the next bytes of a source that is not a regular file
        int totalMs = 60000;   // longest read of such a source
    };

    [[nodiscard]] static Result Read(const std::filesystem::path& path, const Limits& limits);
};

}  // namespace engine
