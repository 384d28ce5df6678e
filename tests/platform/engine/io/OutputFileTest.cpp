// Output files: what may be replaced, what is written through, and that a failed write leaves
// the old file.
#include "engine/io/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/io/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using engine::AtomicFile;
using engine::OutputFile;

// Returns the whole content as raw bytes. A file that cannot be opened reads as empty, the same as
// an empty file.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts direct entries only, symbolic links included, so a leftover temporary file shows up as
// one too many.
size_t Entries(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(OutputFileTest, ReplacesARegularFileOnlyWhenCommittedKeepingItsMode) {
    testing_support::TempDir dir;
    const auto path = dir / "out.txt";
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0640);
    OutputFile file;
    ASSERT_TRUE(file.Open(path)) << file.Error();
    EXPECT_TRUE(file.Seekable());
    EXPECT_TRUE(file.Write("new!", 4));
    // Overwrites the byte at offset 3, turning "new!" into "new?".
    EXPECT_TRUE(file.WriteAt(3, "?", 1));
    EXPECT_EQ(Read(path), "old") << "nothing changes before the commit";
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Read(path), "new?");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode set by chmod above must survive the replacement.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), 1u);

    // The same steps without a commit: the earlier content stays and the directory still has one
    // entry.
    OutputFile abandoned;
    ASSERT_TRUE(abandoned.Open(path));
    abandoned.Write("x", 1);
    abandoned.Abandon();
    EXPECT_EQ(Read(path), "new?");
    EXPECT_EQ(Entries(dir.Path()), 1u) << "no temporary left";
}

TEST(OutputFileTest, RefusesEverythingButRegularFilesAndFifos) {
    testing_support::TempDir dir;
    std::ofstream(dir / "target") << "keep";
    std::filesystem::create_symlink(dir / "target", dir / "link");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_directory(dir / "folder");
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "link", "is a symbolic link"},
        {dir / "dangling", "is a symbolic link"},
        {dir / "folder", "is a directory"},
        {"/dev/null", "is a character device"},
    };
    // The check alone and a real write must both give the same reason, and the write's error must
    // also name the path.
    for (const auto& [path, what] : cases) {
        EXPECT_NE(OutputFile::Refusal(path).find(what), std::string::npos) << path;
        const std::string error = AtomicFile::Write(path, std::string_view("data"));
        EXPECT_NE(error.find(what), std::string::npos) << path << ": " << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    // The refused writes left no trace: the link's target keeps its text, the link is still a
    // link, and nothing was created through the dangling one. The four entries are target, link,
    // dangling and folder.
    EXPECT_EQ(Read(dir / "target"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_EQ(Entries(dir.Path()), 4u);
    struct stat st {};
    // lstat looks at the entry itself, so this would notice the device having been replaced by a
    // regular file.
    ASSERT_EQ(::lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Missing parent directories are not created; the write fails instead.
    EXPECT_NE(AtomicFile::Write(dir / "no" / "such" / "file", std::string_view("x")).find("cannot create"),
              std::string::npos);
}

TEST(OutputFileTest, WritesThroughAFifoToItsReader) {
    testing_support::TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a fifo for reading blocks until a writer opens it, so the reader needs its own
    // thread.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        received = s.str();
    });
    EXPECT_EQ(AtomicFile::Write(fifo, std::string_view("through")), "");
    // The thread fills received, so it must finish before the string is compared.
    reader.join();
    EXPECT_EQ(received, "through");
    // The data went through the fifo and did not replace it with a regular file.
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

}  // namespace
