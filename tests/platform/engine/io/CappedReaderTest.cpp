// Reading inputs of every kind within a byte limit and a time limit.
#include "engine/io/CappedReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace {

using engine::CappedReader;
using Status = CappedReader::Status;

TEST(CappedReaderTest, StopsAtTheLimitWhateverTheFileIs) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the file is read.
    std::ofstream(dir / "small") << "12345";
    std::ofstream(dir / "large") << std::string(2000, 'x');
    struct Case {
        std::filesystem::path path;
        Status status;
        // Length of the data handed back. It is 0 for /dev/zero as well: what was read before
        // reaching the limit is not returned.
        size_t bytes;
    } cases[] = {
        {dir / "small", Status::Ok, 5},
        {dir / "large", Status::TooLarge, 0},  // refused by its size, unread
        {"/dev/zero", Status::TooLarge, 0},    // no size to go by: read up to the limit
        {"/dev/null", Status::Ok, 0},
        {dir.Path(), Status::IsDirectory, 0},
        {dir / "missing", Status::CannotOpen, 0},
    };
    for (const Case& c : cases) {
        const CappedReader::Result r = CappedReader::Read(c.path, {1000});
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.bytes.size(), c.bytes) << c.path;
    }
    // A refused file still reports its real size, and a failed open reports the system's error
    // number.
    EXPECT_EQ(CappedReader::Read(dir / "large", {1000}).size, 2000u);
    EXPECT_EQ(CappedReader::Read(dir / "missing", {1000}).errnum, ENOENT);
}

TEST(CappedReaderTest, AFifoIsReadFromItsWriterOrGivenUpWhenSilent) {
    testing_support::TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // Opens once the reader is there, then sends in two pieces.
        int fd = -1;
        // A non-blocking open for writing fails while the fifo has no reader. The loop retries up
        // to 500 times, 10 ms apart, so the thread ends after about 5 seconds even if no reader
        // comes.
        for (int i = 0; i < 500 && fd < 0; ++i) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd < 0) return;
        (void)!::write(fd, "ab", 2);
        // Leaves a gap while the fifo is still open for writing; the reader must wait through it
        // and not stop at "ab".
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)!::write(fd, "cd", 2);
        ::close(fd);
    });
    const CappedReader::Result r = CappedReader::Read(fifo, {100});
    writer.join();
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.bytes, "abcd");

    const auto started = std::chrono::steady_clock::now();
    // No writer opens the fifo this time, so the read has to end by itself. The 5 second bound
    // only tells giving up from hanging.
    const CappedReader::Result silent = CappedReader::Read(fifo, {100, 200, 1000});
    EXPECT_EQ(silent.status, Status::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace
