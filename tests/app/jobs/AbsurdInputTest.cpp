// Every job as a real process over absurd inputs: huge, negative and not-a-number times, empty
// and unplayable songs, invalid bytes, devices and FIFOs. Each run is killed after a time limit;
// the exit status, the message and the size of what it wrote are checked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "support/TempDir.h"
#include "support/TimedRun.h"
#include "tools/MidiBytes.h"

namespace {

using testing_support::TempDir;
using testing_support::TimedRun;

// Builds broken and extreme inputs, starts the app or the importer on them as child processes
// through TimedRun, and compares the outcome with tables of expectations. Song documents are put
// together as JSON text; SongCases pairs each with one expected result per job, and RunSongTable
// walks one column of that table for each of the four song tests. The remaining tests keep their
// own tables for outputs: devices, links, folders, FIFOs and a full disk. Threads in the test
// process serve the far end of a FIFO while the child runs. Each test works in its own TempDir.
constexpr double kLimitSeconds = 40;  // no run may take longer; the slowest (a silent FIFO) needs ~10 s
constexpr size_t kMaxTextBytes = 8192;  // messages stay a few lines, whatever the input

// The arguments are pasted in as raw JSON, so the caller picks the type: a string brings its own
// quotes, while null or 1e39 goes in bare.
std::string Note(const std::string& start, const std::string& note, const std::string& length,
                 const std::string& tempo) {
    return R"({"StartTime":)" + start + R"(,"Channel":1,"Note":)" + note + R"(,"Length":)" + length +
           R"(,"Velocity":90,"Tempo":)" + tempo + "}";
}
// An empty list gives a well-formed document with an empty Items array, which the "no notes" case
// needs.
std::string Song(const std::vector<std::string>& items) {
    std::string s = R"({"data":{"Items":[)";
    for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
    return s + "]}}";
}
std::string Playable(int start = 400) { return Note(std::to_string(start), "\"C4\"", "0.3", "800"); }

// `count` notes whose names are no key, after `playable` real notes.
std::string UnplayableNames(int count, int playable = 0) {
    // "Z9" has to stay first, because the expected message quotes it as note 0. The 7 in the loop
    // below is the length of this array and must change with it.
    const char* names[] = {"\"Z9\"", "\"c4\"", "\"E4 \"", "\"C10\"", "\"\"", "null", "\"\\u001b[2J\""};
    std::vector<std::string> items;
    for (int i = 0; i < playable; ++i) items.push_back(Playable(i * 400));
    // Onsets start again from 0 here, so with one real note before them, that note and the first
    // unplayable one share onset 0.
    for (int i = 0; i < count; ++i) items.push_back(Note(std::to_string(i * 400), names[i % 7], "0.3", "800"));
    return Song(items);
}

// Replaces any earlier content, and the stream closes at the end of the statement, so a child
// started next sees the bytes. A short write goes unreported; the full-disk test uses this to fill
// the disk to the brim.
void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Feeds `bytes` into a FIFO once a reader has opened it (or gives up after the time limit).
class FifoWriter {
public:
    FifoWriter(std::filesystem::path path, std::string bytes)
        : thread_([this, path = std::move(path), bytes = std::move(bytes)] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!stop_ && std::chrono::steady_clock::now() < until) {
                  // Without a reader a non-blocking open for writing fails at once, so the loop
                  // can keep checking stop_ and the time. A blocking open would hold the thread,
                  // and the join in the destructor, for as long as no child opens the FIFO.
                  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  // The descriptor goes back to blocking mode, so a document larger than the
                  // pipe's buffer waits for the reader instead of being cut short.
                  if (fd >= 0) {
                      ::fcntl(fd, F_SETFL, 0);
                      (void)!::write(fd, bytes.data(), bytes.size());
                      ::close(fd);
                      // The FIFO is fed once; the close before this gives the reader its end of
                      // file.
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    // Ends the wait for a reader that never came: the loop sees the flag after at most one 10 ms
    // sleep.
    ~FifoWriter() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    // Declared after stop_, because members are initialised in this order and the thread reads the
    // flag as soon as it starts.
    std::thread thread_;
};

// Reads a FIFO until its writer closes it; the byte count is there after the join.
class FifoReader {
public:
    explicit FifoReader(std::filesystem::path path)
        : thread_([this, path = std::move(path)] {
              // A non-blocking open for reading succeeds even before there is a writer, so the
              // thread does not hang when the child fails before opening the FIFO.
              const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
              if (fd < 0) return;
              ::fcntl(fd, F_SETFL, 0);
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              char chunk[65536];
              while (!stop_ && std::chrono::steady_clock::now() < until) {
                  const ssize_t n = ::read(fd, chunk, sizeof chunk);
                  if (n > 0) {
                      // Keeps up to four bytes of the first chunk, enough to recognise the format,
                      // such as "RIFF".
                      if (bytes_ == 0) first_.assign(chunk, static_cast<size_t>(std::min<ssize_t>(n, 4)));
                      bytes_ += static_cast<size_t>(n);
                  } else if (n == 0 && wrote_) {
                      break;  // the writer came and went
                  } else {
                      // A read of 0 bytes before any data means that no writer has come yet, not
                      // the end, so it is tried again.
                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                  }
                  // From the first data on, a read of 0 counts as the end. A writer that closes
                  // without sending anything is not noticed, and the loop then runs to its time
                  // limit.
                  if (n > 0) wrote_ = true;
              }
              ::close(fd);
          }) {}
    // Waits for the writer to close the FIFO (within the reader's time limit).
    size_t Join() {
        // The join also makes bytes_ and first_, which are plain members written by the thread,
        // readable here.
        thread_.join();
        return bytes_;
    }
    // After Join() the thread is no longer joinable; the check covers both that and a test that
    // leaves early.
    ~FifoReader() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Only to be read after Join(), since the thread may still be writing it before.
    [[nodiscard]] const std::string& First() const { return first_; }

private:
    std::atomic<bool> stop_{false};
    bool wrote_ = false;
    size_t bytes_ = 0;
    std::string first_;
    // Last for the same reason as in FifoWriter: the thread uses every member above it.
    std::thread thread_;
};

// The defaults describe a run that succeeds, may say anything and writes no file. An empty message
// matches any output, because an empty text is found in every string.
struct Expect {
    int status = 0;
    const char* message = "";  // in the standard error; "" when nothing is asked of it
    uintmax_t maxBytes = 0;    // of the output file; 0: there must be none
    bool skip = false;
};
const Expect kSkip{0, "", 0, true};

// One row of the table: an input and what each of the four jobs must make of it. A job picks its
// column through a pointer to member.
struct SongCase {
    const char* name;
    std::string document;  // written to a file, unless a special input is named
    const char* special;   // "": the document; "/dev/zero", "dir", "fifo" (fed the document)
    Expect render, play, performance, training;
};

std::vector<SongCase> SongCases() {
    // Past the last onset + 30 s that once bounded a play.
    const std::string held = Song({Playable(0), Note("400", "\"E4\"", "35", "800")});
    // 2147483648 is 2^31, one more than a signed 32-bit integer can hold.
    const std::string hugeOnset = Song({Note("2147483648", "\"C4\"", "0.5", "800")});
    // 1e38 still fits a 32-bit float, whose largest value is about 3.4e38; the 1e39 used further
    // down does not. The playable note in front lets the job succeed with the far one left out.
    const std::string tinyTempo = Song({Playable(), Note("1e38", "\"D4\"", "0.5", "1e-30")});
    // 562,949,903 s is nearly 18 years, against a limit of 6 hours, or 21,600 s. At 48000 frames
    // of 4 bytes a second, the 1 MiB allowed for the WAV holds about 5.4 s, so a render that kept
    // this note would overrun it.
    const std::string hugeLength = Song({Playable(), Note("800", "\"D4\"", "562949903", "800")});
    // The first note has its odd values as JSON strings, the second as a bare number, so both ways
    // of writing them are tried.
    const std::string notANumber = Song({Note("\"Infinity\"", "\"C4\"", "\"nan\"", "\"NaN\""), Note("1e39", "\"D4\"", "1", "800")});
    // The second note has an ordinary length and tempo, so its negative start alone must rule it
    // out.
    const std::string negative = Song({Note("-1e30", "\"C4\"", "-1e30", "800"), Note("-480", "\"D4\"", "0.5", "800")});
    const std::string tempoZero = Song({Note("0", "\"C4\"", "0.5", "0"), Note("400", "\"D4\"", "0.5", "-800")});
    // Status 2 with no output file: nothing in the song is left to play.
    const Expect beyond{2, "beyond 6 hours", 0};
    const Expect untimed{2, "no usable time", 0};
    const Expect unusable{2, "malformed JSON", 0};
    const Expect names{2, "with no key of the keyboard (A0..C8), left out; the first: \"Z9\" (note 0)", 0};
    const Expect report{0, "", 64 * 1024};
    // The same message as for beyond but with status 0, since a playable note remains and only the
    // far one is dropped.
    const Expect beyondButPlays{0, "beyond 6 hours", 64 * 1024};
    return {
        {"onset at 2^31, tempo 800", hugeOnset, "", beyond, beyond, beyond, beyond},
        {"onset 1e38 at tempo 1e-30 after a real note", tinyTempo, "", {0, "beyond 6 hours", 1 << 20}, beyondButPlays,
         beyondButPlays, beyondButPlays},
        {"a note held 562,949,903 s", hugeLength, "", {0, "beyond 6 hours", 1 << 20}, beyondButPlays, beyondButPlays,
         beyondButPlays},
        {"last note held 35 s", held, "", {0, "", 10 << 20}, report, report, report},
        {"tempo 0 and negative", tempoZero, "", untimed, untimed, untimed, untimed},
        {"not-a-number numbers", notANumber, "", untimed, untimed, untimed, untimed},
        {"negative times", negative, "", {2, "can be played", 0}, {2, "can be played", 0},
         {2, "can be played", 0}, kSkip},
        {"unplayable names only", UnplayableNames(12), "", names, names, names, names},
        {"hundreds of unplayable names and one real note", UnplayableNames(700, 1), "",
         {0, "700 notes of 701 with no key", 1 << 20}, {0, "700 notes of 701 with no key", 64 * 1024},
         {0, "700 notes of 701 with no key", 64 * 1024}, kSkip},
        {"no notes", Song({}), "", {2, "the song has no notes", 0}, {2, "the song has no notes", 0},
         {2, "the song has no notes", 0}, kSkip},
        {"empty file", "", "", unusable, unusable, unusable, unusable},
        {"invalid UTF-8 and an escape sequence", "{\"data\": \xff\xfe \x1b[31m}", "", {2, "last read: '\"data\": \\xff'", 0},
         {2, "\\xff", 0}, {2, "\\xff", 0}, kSkip},
        {"/dev/zero", "", "/dev/zero", {2, "too large for a song document", 0}, {2, "too large", 0},
         {2, "too large", 0}, {2, "too large", 0}},
        {"a directory", "", "dir", {2, "is a directory", 0}, {2, "is a directory", 0}, kSkip, kSkip},
        {"a FIFO fed a huge onset", hugeOnset, "fifo", beyond, beyond, beyond, kSkip},
    };
}

// Runs one job over every song case.
void RunSongTable(const char* job, Expect SongCase::*column, std::vector<std::string> options,
                  const char* outputName) {
    TempDir dir;
    // Set before the first run, so that a child inheriting the environment finds its user data
    // folder in the temporary directory and not in the account's own.
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    for (const SongCase& c : SongCases()) {
        const Expect& e = c.*column;
        if (e.skip) continue;
        SCOPED_TRACE(std::string(job) + " / " + c.name);
        // Made a std::string so that the comparisons below look at the text and not at pointers.
        const std::string special = c.special;
        std::filesystem::path song = dir / "song.json";
        std::optional<FifoWriter> feeder;
        // Clears whatever the previous case left, be it a file, a folder or a FIFO; mkfifo would
        // fail on an existing name. This must come before song can be set to a device path, so
        // that only the entry in the temporary directory is ever removed.
        std::filesystem::remove_all(song);
        if (special.empty()) {
            Write(song, c.document);
        } else if (special == "dir") {
            std::filesystem::create_directory(song);
        } else if (special.rfind("fifo", 0) == 0) {
            // A failed ASSERT returns from this function, so the rest of the table is not run.
            ASSERT_EQ(::mkfifo(song.c_str(), 0600), 0);
            feeder.emplace(song, c.document);
        } else {
            song = special;
        }
        const std::filesystem::path output = dir / outputName;
        // An output left by the case before would otherwise pass for this one's.
        std::filesystem::remove(output);
        std::vector<std::string> args = {CLAVORA_BINARY, "--headless", "--song", song.string()};
        // The options end with the flag that takes the output path, so the path has to come last:
        // "--play --report" is followed by the report's name.
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(output.string());
        const TimedRun run = TimedRun::Of(args, dir.Path(), kLimitSeconds);
        // Stops and joins the writer before anything can return early and before the next case
        // removes the FIFO.
        feeder.reset();
        ASSERT_FALSE(run.timedOut) << "killed after " << kLimitSeconds << " s";
        EXPECT_EQ(run.status, e.status) << run.err;
        EXPECT_NE(run.err.find(e.message), std::string::npos) << run.err;
        EXPECT_LE(run.err.size() + run.out.size(), kMaxTextBytes);
        // The invalid UTF-8 case expects the byte spelled out as the four characters \xff in the
        // message; the raw byte must not appear.
        EXPECT_EQ(run.err.find('\xff'), std::string::npos) << "raw bytes of the document on the terminal";
        // One of the unplayable names holds an escape sequence that would clear a terminal's
        // screen if it were printed as it is.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        std::error_code ec;
        if (e.maxBytes == 0) {
            EXPECT_FALSE(std::filesystem::exists(output)) << "no output for an input that cannot be played";
        } else {
            EXPECT_GT(std::filesystem::file_size(output, ec), 0u);
            // On a missing file file_size returns the largest uintmax_t, which passes the check
            // above but fails this one.
            EXPECT_LE(std::filesystem::file_size(output, ec), e.maxBytes);
        }
    }
}

TEST(AbsurdInputTest, RenderAudio) {
    RunSongTable("--render-audio", &SongCase::render, {"--render-audio"}, "out.wav");
}

TEST(AbsurdInputTest, Play) { RunSongTable("--play", &SongCase::play, {"--play", "--report"}, "report.json"); }

TEST(AbsurdInputTest, PerformanceFlow) {
    // The first argument only labels the trace; the options decide what is run.
    RunSongTable("--flow performance", &SongCase::performance, {"--flow", "performance", "--report"}, "report.json");
}

TEST(AbsurdInputTest, TrainingFlow) {
    // Rows marked kSkip in the training column, such as the directory and the FIFO, are passed
    // over.
    RunSongTable("--flow training", &SongCase::training, {"--flow", "training", "--report"}, "report.json");
}

// lstat does not follow links, so a symbolic link put in the device's place would not count as the
// device.
bool IsCharacterDevice(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(AbsurdInputTest, OutputsReplaceOnlyRegularFilesAndWriteThroughFifos) {
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string song = (dir / "song.json").string();
    Write(song, Song({Playable(0)}));
    // Serves as a marker: a job that wrote through the link would change this text.
    Write(dir / "target.txt", "keep");
    std::filesystem::create_symlink(dir / "target.txt", dir / "link");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Refused outputs and an unknown song end with status 1, while "-" for the WAV is a usage
    // error with status 2.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--render-audio", "/dev/null"}, 1, "/dev/null is a character device, not a regular file; not written"},
        {{"--play", "--report", "/dev/full"}, 1, "/dev/full is a character device"},
        {{"--play", "--report", (dir / "link").string()}, 1, "is a symbolic link"},
        {{"--play", "--screenshot", (dir / "link").string(), "--at", "0.1"}, 1, "is a symbolic link"},
        {{"--flow", "performance", "--report", (dir / "folder").string()}, 1, "is a directory"},
        {{"--flow", "library", "--pick", "no-such-song", "--report", (dir / "report.json").string()}, 1,
         "the song list has no song \"no-such-song\""},
        {{"--render-audio", "-"}, 2, "would mix the file with the text on standard output"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {CLAVORA_BINARY, "--headless"};
        // The library flow takes its song from the list through --pick, so it gets no --song. The
        // second argument is only looked at when the first is "--flow".
        if (c.args[0] != "--flow" || c.args[1] != "library") args.insert(args.end(), {"--song", song});
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        const TimedRun run = TimedRun::Of(args, dir.Path(), kLimitSeconds);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Checked after all the runs: a job that renamed a finished file over its target would have
    // replaced the device, or the link below, with a regular file.
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    std::ifstream target(dir / "target.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));

    // A FIFO is written through: the WAV reaches its reader.
    FifoReader reader(dir / "fifo");
    const TimedRun run = TimedRun::Of({CLAVORA_BINARY, "--headless", "--song", song, "--render-audio",
                                       (dir / "fifo").string()},
                                      dir.Path(), kLimitSeconds);
    EXPECT_EQ(run.status, 0) << run.err;
    // Join comes before First, which is only settled once the thread has ended.
    const size_t bytes = reader.Join();
    // A 44-byte WAV header and three seconds of 48000 frames at 4 bytes each: 44 + 576000 = 576044
    // bytes.
    EXPECT_GE(bytes, 44u + 48000u * 4u * 3u) << "three seconds of ring-out at least";
    EXPECT_EQ(reader.First(), "RIFF");
    // The path still names a FIFO, so the file was not put in its place by a rename.
    EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
}

// A small file system that fills up; skipped where mounting is not allowed.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at);
        const std::string cmd = "mount -t tmpfs -o size=64k tmpfs " + at.string() + " 2>/dev/null";
        // A failed mount, for example without the rights for it, leaves mounted_ false, and the
        // destructor then has nothing to undo.
        mounted_ = std::system(cmd.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) (void)!std::system(("umount " + at_.string()).c_str());
    }
    [[nodiscard]] bool Mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

TEST(AbsurdInputTest, AFullDiskFailsTheJobAndKeepsTheOldFile) {
    TempDir dir;
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    // Declared after dir and so destroyed first: the disk is unmounted before the temporary
    // directory is cleaned up.
    SmallDisk disk(dir / "disk");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string song = (dir / "song.json").string();
    Write(song, Song({Playable(0), Playable(800)}));
    // The old report stays whole when the new one does not fit.
    Write(dir / "disk/report.json", "old");
    // The filler takes half of the 64 KiB, so a WAV can be started but, at 192000 bytes a second,
    // soon runs out of room.
    Write(dir / "disk/filler", std::string(32 * 1024, 'x'));
    // The order matters: the WAV cases need the space still free, while the report cases grow the
    // filler to take all of it.
    struct Case {
        std::vector<std::string> args;
        const char* message;
        std::filesystem::path output;
    } cases[] = {
        // A WAV that starts to be written and then finds the disk full.
        {{"--render-audio"}, "the render stopped at", dir / "disk/out.wav"},
        {{"--play", "--render-audio"}, "cannot write the WAV file", dir / "disk/out.wav"},
        {{"--flow", "performance", "--render-audio"}, "the WAV file stopped being written before",
         dir / "disk/out.wav"},
        {{"--play", "--report"}, "cannot write the report", dir / "disk/report.json"},
        {{"--flow", "performance", "--report"}, "cannot write the report", dir / "disk/report.json"},
    };
    for (const Case& c : cases) {
        // After the WAV files not even a report fits.
        if (c.args.back() == "--report") Write(dir / "disk/filler", std::string(64 * 1024, 'x'));
        std::vector<std::string> args = {CLAVORA_BINARY, "--headless", "--song", song};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(c.output.string());
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const TimedRun run = TimedRun::Of(args, dir.Path(), kLimitSeconds);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The system's own reason has to reach the user along with the job's message.
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    }
    std::ifstream old(dir / "disk/report.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    // The WAV that was begun must be gone after the failure, not left behind cut short.
    EXPECT_FALSE(std::filesystem::exists(dir / "disk/out.wav"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "disk")) ++entries;
    // The two are report.json and filler.
    EXPECT_EQ(entries, 2) << "no temporaries left behind";
}

#ifdef CLAVORA_IMPORT_BINARY
TEST(AbsurdInputTest, Importer) {
    using import_testing::MidiBytes;
    TempDir dir;
    auto midi = [](const MidiBytes::Track& t) {
        const auto bytes = MidiBytes::File(0, 1, {t});
        return std::string(bytes.begin(), bytes.end());
    };
    // One tick a quarter at the slowest tempo (16.7 s): 2000 ticks are 9.3 hours.
    MidiBytes::Track heldAndShort, heldOnly, good;
    // The first note ends after one tick, about 16.8 s, and stays. The second is held for 2000
    // ticks, about 33,554 s, which is past 21,600 s, so exactly one note is reported as left out.
    heldAndShort.Tempo(0, 0xffffff).On(0, 0, 60, 80).Off(1, 0, 60).On(0, 0, 62, 80).Off(2000, 0, 62).End();
    // With only the long note, nothing is left after the limit, hence status 2 instead of 0.
    heldOnly.Tempo(0, 0xffffff).On(0, 0, 62, 80).Off(2000, 0, 62).End();
    good.On(0, 0, 60, 80).Off(1, 0, 60).End();
    Write(dir / "held.mid", midi(heldAndShort));
    Write(dir / "heldonly.mid", midi(heldOnly));
    Write(dir / "good.mid", midi(good));
    Write(dir / "empty.mid", "");
    Write(dir / "target.txt", "keep");
    std::filesystem::create_symlink(dir / "target.txt", dir / "link");
    // No writer is ever attached to in.fifo, so the importer has to give up by itself before
    // kLimitSeconds runs out.
    ASSERT_EQ(::mkfifo((dir / "in.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "out.fifo").c_str(), 0600), 0);
    const std::string out = (dir / "out.json").string();
    // maxBytes speaks only of out.json, so it is 0 as well for a run that succeeds but writes
    // elsewhere, such as to standard output.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
        uintmax_t maxBytes;  // of out.json; 0: none written
    } cases[] = {
        {{(dir / "held.mid").string(), "-o", out}, 0, "left out 1 note starting or ending after 6 hours", 4096},
        {{(dir / "heldonly.mid").string(), "-o", out}, 2, "no notes to play", 0},
        {{"/dev/zero", "-o", out}, 2, "/dev/zero: more than 16777216 bytes is too large for a MIDI file", 0},
        {{(dir / "empty.mid").string(), "-o", out}, 2, "empty.mid: ", 0},
        {{dir.Path().string(), "-o", out}, 2, "is a directory", 0},
        {{(dir / "in.fifo").string(), "-o", out}, 2, "no data came for too long", 0},
        {{(dir / "good.mid").string(), "-o", "/dev/null"}, 1, "/dev/null is a character device, not a regular file", 0},
        {{(dir / "good.mid").string(), "-o", (dir / "link").string()}, 1, "is a symbolic link", 0},
        {{(dir / "good.mid").string(), "-o", out, "--catalog", "/dev/full"}, 1, "/dev/full is a character device", 0},
        {{(dir / "good.mid").string(), "-o", "-"}, 0, "1 notes", 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        std::vector<std::string> args = {CLAVORA_IMPORT_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // In every case the third argument is the output named after "-o"; the check for "-" below
        // relies on that too.
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        const TimedRun run = TimedRun::Of(args, dir.Path(), kLimitSeconds);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Standard output is left out of the sum here, because with "-o -" it carries the document
        // itself.
        EXPECT_LE(run.err.size(), kMaxTextBytes);
        std::error_code ec;
        if (c.maxBytes == 0) {
            EXPECT_FALSE(std::filesystem::exists(out));
        } else {
            // A missing file fails here too, since file_size then returns the largest uintmax_t.
            EXPECT_LE(std::filesystem::file_size(out, ec), c.maxBytes);
        }
        if (c.args[2] == "-") {
            EXPECT_NE(run.out.find("\"Items\""), std::string::npos) << "the document on stdout";
        }
    }
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));

    // Into a FIFO: written through to its reader.
    FifoReader reader(dir / "out.fifo");
    const TimedRun run = TimedRun::Of({CLAVORA_IMPORT_BINARY, (dir / "good.mid").string(), "-o",
                                       (dir / "out.fifo").string()},
                                      dir.Path(), kLimitSeconds);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(reader.Join(), 20u);
    // The reader keeps at most four bytes, so exactly four are compared: a brace, a line break,
    // one space of indent and a quote.
    EXPECT_EQ(reader.First(), "{\n \"");
}
#endif

}  // namespace
