/*
 * Drives RawMidiSource through real system objects, a FIFO in a temporary directory or a
 * pseudo-terminal, and checks the events that Poll returns. Tests that send bytes write to the far
 * end with FifoWriter or PseudoDevice, then gather the result with PollFor, because events turn up
 * some time after the write. The source has to be open before a FifoWriter is constructed, since a
 * non-blocking open for writing needs a reader. The last two tests cover the paths and specs that
 * Open refuses and how a spec selects this source.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "desktop/midi/RawMidiSource.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using desktop::MidiEvent;
using desktop::MidiEventType;
using desktop::MidiSource;
using desktop::RawMidiSource;
using namespace std::chrono_literals;

// A failed mkfifo is only recorded, so the path is returned either way and the test then fails at
// its own open.
std::filesystem::path MakeFifo(const testing_support::TempDir& dir, const char* name) {
    const auto path = dir / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    return path;
}

// The other end of the FIFO, as a keyboard bridge would hold it.
class FifoWriter {
  public:
    explicit FifoWriter(const std::filesystem::path& path) {
        // Non-blocking open fails until a reader has the FIFO open; retry while the source
        // (re)opens it.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Any error is retried, not just the one for a missing reader, so a wrong path takes the
        // full ten seconds to fail.
        while ((fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        // googletest's ASSERT macros cannot be used in a constructor, so a failed open is recorded
        // and the test runs on with fd_ at -1.
        EXPECT_GE(fd_, 0) << std::strerror(errno);
    }
    // Closing the last write end gives the reader end of file, which is how a test plays a bridge
    // going away.
    ~FifoWriter() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A short write counts as a failure too. The ASSERT leaves only this method, not the calling
    // test.
    void Write(std::vector<uint8_t> bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

  private:
    int fd_ = -1;
};

// Polls like the main loop does until `count` events have arrived (or a generous deadline
// passes, so a broken reader fails the test instead of hanging it).
std::vector<MidiEvent> PollFor(MidiSource& source, size_t count) {
    std::vector<MidiEvent> events;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The count is checked between polls, so one batch may carry the result past it, and a timeout
    // returns fewer. Callers therefore assert the exact size before they index.
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : source.Poll()) events.push_back(e);
        std::this_thread::sleep_for(1ms);
    }
    return events;
}

TEST(RawMidiSourceTest, DeliversNotesWrittenIntoAFifoWithReceiveTimes) {
    testing_support::TempDir dir;
    const auto path = MakeFifo(dir, "keys");
    std::string error;
    auto source = RawMidiSource::Open(path, error);
    ASSERT_TRUE(source) << error;
    EXPECT_TRUE(source->IsConnected());
    EXPECT_EQ(source->Name(), "raw:" + path.string());
    // With no writer yet, Poll has to come back empty instead of blocking.
    EXPECT_TRUE(source->Poll().empty());

    FifoWriter writer(path);
    // Taken before the first write and matched by a reading after the last poll, so each receive
    // time must fall between the two.
    const auto before = MidiEvent::Clock::now();
    writer.Write({0x90, 60, 100});
    // A real-time byte such as 0xF8 leaves running status alone, so 60, 0 still belongs to the
    // 0x90 of the previous write, and a note on with velocity 0 is a note off. The parser state
    // must therefore survive from one write to the next.
    writer.Write({0xF8, 60, 0, 0xB0, 64, 127});  // clock byte, running-status note off, pedal
    const auto events = PollFor(*source, 3);
    const auto after = MidiEvent::Clock::now();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, MidiEventType::NoteOn);
    EXPECT_EQ(events[0].number, 60);
    EXPECT_EQ(events[0].value, 100);
    EXPECT_EQ(events[1].type, MidiEventType::NoteOff);
    EXPECT_EQ(events[2].type, MidiEventType::SustainOn);
    for (const auto& e : events) {
        EXPECT_GE(e.time, before);
        EXPECT_LE(e.time, after);
    }
    EXPECT_LE(events[0].time, events[1].time);
}

TEST(RawMidiSourceTest, KeepsReadingWhenTheWriterClosesAndAnotherOpens) {
    testing_support::TempDir dir;
    const auto path = MakeFifo(dir, "keys");
    std::string error;
    auto source = RawMidiSource::Open(path, error);
    ASSERT_TRUE(source) << error;
    // Capturing starts after the open, so the count at the end covers just the writers coming and
    // going.
    engine::LogCapture log;
    {
        FifoWriter first(path);
        first.Write({0x90, 60, 100});
        // The note is drained before the writer closes, so the empty Poll further down proves that
        // the close itself yields no events.
        ASSERT_EQ(PollFor(*source, 1).size(), 1u);
    }
    // No writer for a while: the reader must neither spin on end of file nor give up.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(source->Poll().empty());
    EXPECT_TRUE(source->IsConnected());
    {
        FifoWriter second(path);
        second.Write({0x90, 62, 90, 0x80, 62, 0});
        const auto events = PollFor(*source, 2);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].number, 62);
        EXPECT_EQ(events[1].type, MidiEventType::NoteOff);
    }
    // End of file on a FIFO is an ordinary pause between writers, not a lost device, so it must
    // not be logged as a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

TEST(RawMidiSourceTest, ReopensAPathThatWasReplacedByANewFifo) {
    testing_support::TempDir dir;
    const auto path = MakeFifo(dir, "keys");
    std::string error;
    auto source = RawMidiSource::Open(path, error);
    ASSERT_TRUE(source) << error;

    // The bridge restarts and creates its FIFO afresh; the old one is no longer reachable.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    MakeFifo(dir, "keys");
    FifoWriter writer(path);  // succeeds once the source has opened the new FIFO
    writer.Write({0x90, 72, 64});
    const auto events = PollFor(*source, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 72);
    EXPECT_TRUE(source->IsConnected());
}

// A pseudo-terminal is a real character device the test can unplug: closing its master side
// hangs up the device node, as pulling out a USB keyboard does to /dev/midi1.
class PseudoDevice {
  public:
    PseudoDevice() {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // The grant and unlock calls below must come before the source opens the other side.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0) << std::strerror(errno);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        // ptsname returns a pointer to storage that a later call may overwrite, so the name is
        // copied into a string.
        path_ = ::ptsname(master_);
        // Raw mode, so the line discipline passes MIDI bytes through untouched.
        termios settings{};
        // The current settings are read first because cfmakeraw alters flags in an existing
        // structure and does not fill in a whole one.
        EXPECT_EQ(::tcgetattr(master_, &settings), 0);
        ::cfmakeraw(&settings);
        EXPECT_EQ(::tcsetattr(master_, TCSANOW, &settings), 0);
    }
    ~PseudoDevice() { Unplug(); }
    [[nodiscard]] const std::string& Path() const { return path_; }
    void Write(std::vector<uint8_t> bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Resetting master_ makes a second call harmless, so the destructor cannot close a descriptor
    // number that has since been reused.
    void Unplug() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string path_;
};

TEST(RawMidiSourceTest, CharacterDeviceThatGoesAwayIsReportedOnce) {
    PseudoDevice device;
    std::string error;
    auto source = RawMidiSource::Open(device.Path(), error);
    ASSERT_TRUE(source) << error;
    device.Write({0x90, 64, 80});
    // The note has to arrive before the unplugging, or the hang-up could overtake it.
    const auto events = PollFor(*source, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, 64);

    engine::LogCapture log;
    device.Unplug();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Nothing polls in this loop, so the source must notice the hang-up without help from Poll.
    while (source->IsConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(source->IsConnected());
    // Twenty polls spread over about 100 ms give a repeated warning time to appear before the
    // count is checked.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(source->Poll().empty());
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(RawMidiSourceTest, RefusesPathsThatAreNotAMidiDeviceOrFifo) {
    testing_support::TempDir dir;
    std::ofstream(dir / "plain.txt") << "not midi";
    struct Case {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {dir / "missing", "no such device or FIFO"},
        {dir / "plain.txt", "not a MIDI device or FIFO"},
        {dir.Path(), "not a MIDI device or FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        EXPECT_FALSE(RawMidiSource::Open(c.path, error));
        // The message must carry both the reason and the offending path, so a user can tell which
        // setting to correct.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
}

TEST(RawMidiSourceTest, MidiInputSpecChoosesTheSource) {
    testing_support::TempDir dir;
    const auto path = MakeFifo(dir, "keys");
    auto opened = MidiSource::Open("raw:" + path.string());
    ASSERT_TRUE(opened.source) << opened.error;
    EXPECT_EQ(opened.source->Name(), "raw:" + path.string());
    {
        FifoWriter writer(path);
        writer.Write({0x95, 48, 30});
        const auto events = PollFor(*opened.source, 1);
        ASSERT_EQ(events.size(), 1u);
        // The low four bits of the status byte 0x95 hold the channel, counted from zero, hence 5.
        EXPECT_EQ(events[0].channel, 5);
    }

    // Each refusal must give both a null source and a message.
    for (const std::string& device :
         {"raw:" + (dir / "absent").string(), std::string("raw:"), std::string()}) {
        SCOPED_TRACE(device);
        const auto failed = MidiSource::Open(device);
        EXPECT_FALSE(failed.source);
        EXPECT_FALSE(failed.error.empty());
    }
}

}  // namespace
