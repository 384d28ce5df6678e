/*
 * Reads a whole file into memory under a size limit, and under time limits when the source is not
 * a regular file. The file is opened first and then examined through its descriptor, so the checks
 * apply to the very file that is read. Regular files are refused early by their reported size;
 * pipes and the like are polled before each read. The outcome, including errno on failure, is
 * returned in the Result.
 */
#include "engine/io/CappedReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace engine {

namespace {

// Owns the descriptor so that each return path closes it; copying is deleted because two owners
// would close it twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

CappedReader::Result CappedReader::Read(const std::filesystem::path& path, const Limits& limits) {
    Result r;
    // Not blocking: opening a FIFO nobody writes to must not wait for ever.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        r.status = Status::CannotOpen;
        r.errnum = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        r.status = Status::ReadError;
        r.errnum = errno;
        return r;
    }
    if (S_ISDIR(st.st_mode)) {
        r.status = Status::IsDirectory;
        return r;
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<uint64_t>(st.st_size) > limits.maxBytes) {
        r.status = Status::TooLarge;
        r.size = static_cast<uint64_t>(st.st_size);
        return r;
    }
    if (regular) r.bytes.reserve(static_cast<size_t>(st.st_size));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalMs);
    char chunk[64 * 1024];
    while (true) {
        if (!regular) {
            // Waits for a writer and its bytes, within the limits.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd watch{fd.get(), POLLIN, 0};
            // The wait is the shorter of the quiet limit and the time left: with quietMs 500 and
            // 200 ms to the deadline it is 200. It is held at 0 or above because poll takes a
            // negative timeout as waiting without end.
            const int wait = static_cast<int>(std::max<long long>(0, std::min<long long>(limits.quietMs, left.count())));
            const int ready = ::poll(&watch, 1, wait);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                r.status = ready == 0 ? Status::TimedOut : Status::ReadError;
                r.errnum = ready == 0 ? 0 : errno;
                r.size = r.bytes.size();
                return r;
            }
        }
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // The descriptor does not block, so EAGAIN means no bytes yet; going round again
            // returns a pipe to poll.
            if (errno == EINTR || errno == EAGAIN) continue;
            r.status = Status::ReadError;
            r.errnum = errno;
            return r;
        }
        if (n == 0) break;
        // Checked before appending, so the result never holds more than maxBytes, even if a
        // regular file has grown since fstat. With a limit of 100,000 and 65,536 bytes held,
        // another 65,536 gives TooLarge with size 131,072, the count so far and not the full
        // length.
        if (r.bytes.size() + static_cast<size_t>(n) > limits.maxBytes) {
            r.status = Status::TooLarge;
            r.size = r.bytes.size() + static_cast<size_t>(n);
            r.bytes.clear();
            r.bytes.shrink_to_fit();
            return r;
        }
        r.bytes.append(chunk, static_cast<size_t>(n));
    }
    r.size = r.bytes.size();
    return r;
}

}  // namespace engine
