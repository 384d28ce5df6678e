#pragma once
// Reads MIDI bytes from a character device (/dev/midi*, /dev/snd/midiC*D*) or a FIFO.
//
// A reader thread waits on the file with poll(), stamps and parses what it reads and hands the
// events to the main thread through a lock-free queue. A FIFO stays open for reading between
// writers (the reader also holds a write end, so a writer closing is not an end of file), and a
// device that goes away, or a path that is replaced by a new file, is reopened when it is back.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/midi/MidiEvent.h"
#include "desktop/midi/MidiSource.h"
#include "desktop/util/SpscQueue.h"

namespace desktop {

class RawMidiSource : public MidiSource {
  public:
    // Null, with `error` saying why, when the path is missing, is not a character device or FIFO,
    // or cannot be opened.
    [[nodiscard]] static std::unique_ptr<RawMidiSource> Open(const std::filesystem::path& path,
                                                             std::string& error);
    ~RawMidiSource() override;
    RawMidiSource(const RawMidiSource&) = delete;
    RawMidiSource& operator=(const RawMidiSource&) = delete;

    // Also logs, once each time, the device going away and coming back.
    [[nodiscard]] std::vector<MidiEvent> Poll() override;
    [[nodiscard]] std::string Name() const override { return "raw:" + path_.string(); }
    [[nodiscard]] bool IsConnected() const override {
        return connected_.load(std::memory_order_acquire);
    }

    // Events lost because the main thread did not poll for a long while.
    [[nodiscard]] uint64_t DroppedEvents() const {
        return dropped_.load(std::memory_order_relaxed);
    }

  private:
    struct Handle {
        int fd = -1;
        int keepAlive = -1;  // our own write end of a FIFO
        uint64_t device = 0, inode = 0;
    };

    RawMidiSource(std::filesystem::path path, Handle handle, int wakeRead, int wakeWrite);
    [[nodiscard]] static bool OpenHandle(const std::filesystem::path& path, Handle& handle,
                                         std::string& error);
    static void CloseHandle(Handle& handle);
    [[nodiscard]] bool StillSameFile() const;
    // Waits up to `ms` for the stop signal; true when it came.
    [[nodiscard]] bool WaitForStop(int ms) const;
    void Run();
    void Disconnect();

    const std::filesystem::path path_;
    Handle handle_;  // owned by the reader thread once it runs
    int wakeRead_, wakeWrite_;
    SpscQueue<MidiEvent, 4096> events_;
    std::atomic<bool> connected_{true};
    std::atomic<uint64_t> dropped_{0};
    bool reportedConnected_ = true;  // main thread
    std::thread reader_;
};

}  // namespace desktop
