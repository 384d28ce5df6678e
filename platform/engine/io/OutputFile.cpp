/*
 * Sends output through one descriptor whose route Open picks: a duplicate of standard output, a
 * FIFO opened directly, or a temporary in the target's directory. Write appends to it, WriteAt
 * patches bytes of a temporary, and Commit closes it and renames a temporary over the path. A
 * non-empty temp_ marks the temporary route, and a non-empty error_ makes writes return false
 * until the next Open clears it. Abandon closes and unlinks whatever is left, which lets Open
 * reuse an object and the destructor clean up.
 */
#include "engine/io/OutputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// What is at the path when it is neither absent, a regular file nor a FIFO.
std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A FIFO's reader that takes nothing for this long has gone away in all but name.
constexpr int kQuietMs = 10000;

// Loops because write may take only part of the data: if 4 of 10 bytes go out, p moves on by 4 and
// 6 remain. When a non-blocking FIFO is full, poll waits for room, and kQuietMs without any ends
// in ETIMEDOUT. The wait starts anew at each EAGAIN, so a slow but steady reader is not cut off.
bool WriteFully(int fd, const uint8_t* p, size_t size, int& errnum) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd watch{fd, POLLOUT, 0};
                if (::poll(&watch, 1, kQuietMs) > 0) continue;
                errnum = ETIMEDOUT;
                return false;
            }
            errnum = errno;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

// Uses lstat so that a symbolic link is judged as itself and not by its target.
std::string OutputFile::Refusal(const std::filesystem::path& path) {
    if (path == kStandardOutput) return {};
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};  // nothing there (or the open will say why)
    if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return {};
    return "is " + KindOf(st.st_mode) + ", not a regular file; not written";
}

void OutputFile::Fail(const std::string& what, int errnum) {
    // The first error stays, so a later failure, such as one from close, cannot hide the cause.
    if (!error_.empty()) return;
    error_ = what;
    if (errnum != 0) error_ += std::string(": ") + std::strerror(errnum);
}

bool OutputFile::Open(const std::filesystem::path& path) {
    Abandon();
    error_.clear();
    path_ = path;
    const std::string name = path.string();
    if (path == kStandardOutput) {
        // A duplicate numbered 3 or above can be closed later while standard output itself stays
        // open.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) Fail("cannot write to standard output", errno);
        return fd_ >= 0;
    }
    if (const std::string refused = Refusal(path); !refused.empty()) {
        error_ = name + " " + refused;
        return false;
    }
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISFIFO(st.st_mode)) {
        // Written through as it is, once a reader is there (waited for a while, not for ever).
        for (int waited = 0;; waited += 50) {
            // With no reader, a non-blocking open for writing fails with ENXIO; that is retried
            // every 50 ms until waited reaches 10000, while other errors end the loop at once.
            fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
            if (fd_ >= 0 || errno != ENXIO || waited >= kQuietMs) break;
            ::usleep(50 * 1000);
        }
        if (fd_ < 0) {
            if (errno == ENXIO)
                error_ = name + ": nobody reads the FIFO";
            else
                Fail(name + ": cannot write to the FIFO", errno);
            return false;
        }
        return true;
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary shares the target's directory because rename cannot cross file systems. For
    // out.bin the name is .out.bin.tmp- and six characters that mkostemp fills in place.
    std::string templ = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail("cannot create a file beside " + name, errno);
        return false;
    }
    temp_ = templ;
    // The permissions of the file it replaces, or those of a new file.
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // a new file mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    return true;
}

bool OutputFile::Write(const void* data, size_t size) {
    if (fd_ < 0 || Failed()) return false;
    int errnum = 0;
    if (!WriteFully(fd_, static_cast<const uint8_t*>(data), size, errnum)) Fail("cannot write " + path_.string(), errnum);
    return !Failed();
}

bool OutputFile::WriteAt(uint64_t offset, const void* data, size_t size) {
    if (fd_ < 0 || Failed() || !Seekable()) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // pwrite leaves the descriptor's position alone, so a later Write still continues where
        // the last one ended.
        const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("cannot write " + path_.string(), n < 0 ? errno : 0);
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool OutputFile::Commit() {
    if (fd_ < 0) {
        if (!Failed()) error_ = "nothing open to write " + path_.string();
        return false;
    }
    const std::string name = path_.string();
    // A full disk may only show when the data is flushed, or when the file is closed.
    if (!Failed() && Seekable() && ::fdatasync(fd_) != 0) Fail("cannot write " + name, errno);
    if (::close(fd_) != 0) Fail("cannot write " + name, errno);
    fd_ = -1;
    // Written-through output has nothing to rename and is finished once closed; after a failure,
    // Abandon removes the temporary.
    if (Failed() || !Seekable()) {
        Abandon();
        return !Failed();
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        Fail("cannot put " + name + " in place", errno);
        Abandon();
        return false;
    }
    // Forgetting the name keeps a later Abandon from unlinking it.
    temp_.clear();
    return true;
}

void OutputFile::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace engine
