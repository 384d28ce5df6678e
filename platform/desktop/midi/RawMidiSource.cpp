/*
 * Runs a reader thread that turns bytes from one file into MIDI events, reopening the file when it
 * is lost. Open checks the path and builds a wake pipe, the constructor starts Run, and Run pushes
 * parsed events into a queue that Poll empties on the caller's thread. The threads meet through
 * that queue, the connected flag and the drop counter. The destructor signals through the pipe and
 * joins before it closes the descriptors.
 */
#include "desktop/midi/RawMidiSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "desktop/midi/MidiParser.h"
#include "engine/log/Log.h"

namespace desktop {
namespace {

constexpr int kRetryMs = 500;   // between attempts to reopen a device that went away
constexpr int kCheckMs = 1000;  // idle time after which the path is checked for a new file

}  // namespace

std::unique_ptr<RawMidiSource> RawMidiSource::Open(const std::filesystem::path& path,
                                                   std::string& error) {
    Handle handle;
    if (!OpenHandle(path, handle, error)) {
        error = "MIDI input 'raw:" + path.string() + "': " + error;
        return nullptr;
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "MIDI input 'raw:" + path.string() + "': " + std::strerror(errno);
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<RawMidiSource>(new RawMidiSource(path, handle, wake[0], wake[1]));
}

RawMidiSource::RawMidiSource(std::filesystem::path path, Handle handle, int wakeRead, int wakeWrite)
    : path_(std::move(path)), handle_(handle), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {
    reader_ = std::thread([this] { Run(); });
}

RawMidiSource::~RawMidiSource() {
    const char stop = 1;
    // The byte is never read back, so the wake end stays readable and whichever poll Run reaches
    // next, the idle wait or the retry wait, ends at once. A write interrupted by a signal is
    // repeated, since without the byte Run would not return and join would wait forever.
    while (::write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
    }
    reader_.join();
    CloseHandle(handle_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

bool RawMidiSource::OpenHandle(const std::filesystem::path& path, Handle& handle,
                               std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno == ENOENT ? "no such device or FIFO" : std::strerror(errno);
        return false;
    }
    const bool fifo = S_ISFIFO(info.st_mode);
    if (!fifo && !S_ISCHR(info.st_mode)) {
        error = "not a MIDI device or FIFO";
        return false;
    }
    // Non-blocking so that opening a FIFO does not wait for a writer.
    handle.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (fifo) {
        // While we hold a writer too, the last outside writer closing is no end of file.
        handle.keepAlive = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    // Taken from the open descriptor, not from the earlier stat, since the path may have been
    // given to another file in between.
    struct stat opened {};
    if (::fstat(handle.fd, &opened) == 0) {
        handle.device = opened.st_dev;
        handle.inode = opened.st_ino;
    }
    return true;
}

void RawMidiSource::CloseHandle(Handle& handle) {
    if (handle.fd >= 0) ::close(handle.fd);
    if (handle.keepAlive >= 0) ::close(handle.keepAlive);
    handle = Handle{};
}

// A FIFO that is deleted and created again leaves the old descriptor open and silent, so the
// device and inode behind the path are what reveal the change.
bool RawMidiSource::StillSameFile() const {
    struct stat info {};
    return ::stat(path_.c_str(), &info) == 0 && info.st_dev == handle_.device &&
           info.st_ino == handle_.inode;
}

bool RawMidiSource::WaitForStop(int ms) const {
    pollfd wake{wakeRead_, POLLIN, 0};
    return ::poll(&wake, 1, ms) > 0;
}

void RawMidiSource::Disconnect() {
    CloseHandle(handle_);
    connected_.store(false, std::memory_order_release);
}

void RawMidiSource::Run() {
    MidiParser parser;
    std::vector<MidiEvent> parsed;
    uint8_t buffer[512];
    while (true) {
        if (handle_.fd < 0) {
            // Waiting on the wake pipe instead of sleeping lets shutdown interrupt the retry
            // delay.
            if (WaitForStop(kRetryMs)) return;
            std::string ignored;
            if (!OpenHandle(path_, handle_, ignored)) continue;
            parser.Reset();  // a message cut off by the disconnect does not continue
            connected_.store(true, std::memory_order_release);
        }
        pollfd fds[2] = {{handle_.fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, kCheckMs);
        if (ready < 0) {
            if (errno != EINTR) Disconnect();
            continue;
        }
        if (fds[1].revents != 0) return;
        if (ready == 0) {
            // A replaced file is noticed after 1000 ms of silence and opened 500 ms later, if it
            // is there by then.
            if (!StillSameFile()) Disconnect();
            continue;
        }
        // Data comes before the hang-up check: a device that vanished may still have bytes
        // buffered, and they are read first.
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(handle_.fd, buffer, sizeof buffer);
            if (n > 0) {
                parsed.clear();
                // Events from one read share one timestamp. The parser is kept between reads, so a
                // message split over two of them can be completed by the second.
                parser.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(n)),
                            MidiEvent::Clock::now(), parsed);
                for (const MidiEvent& event : parsed)
                    if (!events_.TryPush(event)) dropped_.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            Disconnect();  // end of file or a read error: the device is gone
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) Disconnect();
    }
}

std::vector<MidiEvent> RawMidiSource::Poll() {
    std::vector<MidiEvent> out;
    MidiEvent event;
    while (events_.TryPop(event)) out.push_back(event);
    // The flag is compared with the state last logged, so a loss and return between two calls logs
    // nothing.
    const bool connected = IsConnected();
    if (connected != reportedConnected_) {
        reportedConnected_ = connected;
        if (connected)
            engine::Log::Info("MIDI input " + Name() + ": reconnected");
        else
            engine::Log::Warning("MIDI input " + Name() +
                                 ": device gone; waiting for it to return");
    }
    return out;
}

}  // namespace desktop
