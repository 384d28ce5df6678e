// The headless render job: bad input, onsets on the written file, absurd numbers.
#include "app/jobs/RenderAudioJob.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/audio/WavFile.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Writes small song documents to a temporary folder, renders them and checks the status, the
// messages and the samples of the WAV file. WriteFile and Item produce the input, most tests call
// RenderAudioJob::Run directly, and the last one starts the real program to check its exit status.
// The stream in WriteFile is a temporary, so the text is flushed and closed before the job opens
// the file.
void WriteFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

// The tempo is text pasted in without quotes, so a caller can pass a plain number such as 480 or a
// quoted JSON string such as "NaN". The other values are formatted here.
std::string Item(double start, const char* note, double length, int velocity, const std::string& tempo) {
    std::ostringstream s;
    s << R"({"StartTime":)" << start << R"(,"Channel":1,"Note":")" << note << R"(","Length":)" << length
      << R"(,"Velocity":)" << velocity << R"(,"Tempo":)" << tempo << "}";
    return s.str();
}

TEST(RenderAudioJobTest, BadDocumentsGiveOneLineAndStatusTwo) {
    TempDir dir;
    WriteFile(dir / "malformed.json", "{\"data\": {\"Items\": [");
    WriteFile(dir / "nodata.json", R"({"hash":"x"})");
    WriteFile(dir / "noitems.json", R"({"data":{"Notes":[]}})");
    WriteFile(dir / "itemsobject.json", R"({"data":{"Items":{}}})");
    WriteFile(dir / "array.json", R"([1,2,3])");
    // Pairs a path with words the message must contain. The folder itself is one of the paths,
    // since it exists but cannot be read as a song.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir / "missing.json", "cannot read song file"},
        {dir.Path(), "is a directory"},
        {dir / "malformed.json", "malformed JSON"},
        {dir / "nodata.json", "\"data\""},
        {dir / "noitems.json", "\"Items\""},
        {dir / "itemsobject.json", "\"Items\""},
        {dir / "array.json", "\"data\""},
    };
    for (const auto& [path, what] : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RenderAudioJob::Run({path, dir / "out.wav", 48000}, out, err), 2) << path;
        std::string e = err.str();
        EXPECT_NE(e.find(path.string()), std::string::npos) << e;
        EXPECT_NE(e.find(what), std::string::npos) << e;
        // Exactly one newline means one line of error, with no second message from a later step.
        // Nothing may reach the normal output either.
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(RenderAudioJobTest, NoteOnsetsFallWhereTheNotesStart) {
    TempDir dir;
    // Tempo 480: 240 units = 0.5 s, 1920 units = 4 s (after the first note has rung out).
    WriteFile(dir / "two.json", R"({"data":{"Items":[)" + Item(240, "A4", 0.5, 100, "480") + "," +
                                    Item(1920, "C5", 0.5, 100, "480") + "]}}");
    std::ostringstream out, err;
    const int rate = 44100;
    ASSERT_EQ(RenderAudioJob::Run({dir / "two.json", dir / "two.wav", rate}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("notes: 2 (right hand 2, left hand 0, undefined hand 0)"), std::string::npos);
    // The last note starts at 1920 / 480 = 4 s and lasts 0.5 s, which gives 4.50 s.
    EXPECT_NE(out.str().find("length: 4.50 s"), std::string::npos) << out.str();
    auto wav = engine::WavFile::Read(dir / "two.wav");
    ASSERT_TRUE(wav.Ok()) << wav.error;
    const auto& clip = wav.clip;
    ASSERT_EQ(clip.sampleRate, rate);
    // Returns the first frame from `from` on whose first channel is louder than the threshold.
    // Samples are interleaved, so frame f starts at f x channels. When nothing is louder it
    // returns the frame count, which passes the silence checks but fails the onset checks that
    // follow them.
    auto firstAbove = [&](size_t from, float threshold) {
        for (size_t f = from; f < clip.Frames(); ++f)
            if (std::abs(clip.samples[f * clip.channels]) > threshold) return f;
        return clip.Frames();
    };
    // At 44100 frames a second the notes are due at frames 22050 and 176400.
    const size_t first = static_cast<size_t>(0.5 * rate);
    const size_t second = static_cast<size_t>(4.0 * rate);
    EXPECT_GE(firstAbove(0, 0.0f), first) << "silence before the first note";
    // The limit is 441 frames, 10 ms, after the due frame. The threshold of 1e-3 asks for audible
    // sound, while the silence check above uses 0 so that one nonzero sample too early fails.
    EXPECT_LT(firstAbove(0, 1e-3f), first + rate / 100) << "first onset within 10 ms";
    // The search begins at 3.6 s, long after the first note ended at 1 s, so its tail must have
    // reached exact zero by then.
    EXPECT_GE(firstAbove(static_cast<size_t>(3.6 * rate), 0.0f), second) << "silence between the notes";
    EXPECT_LT(firstAbove(static_cast<size_t>(3.6 * rate), 1e-3f), second + rate / 100);
}

TEST(RenderAudioJobTest, AbsurdNumbersNeverCrash) {
    TempDir dir;
    // Mixes a zero tempo, a negative length, an unknown note name, a huge length, a negative
    // start, a tempo given as text and out-of-range velocities. The job must still succeed, count
    // five notes and report three as untimed.
    WriteFile(dir / "odd.json", R"({"data":{"Items":[)" + Item(0, "C4", -1, 500, "0") + "," +
                                    Item(10, "Q9", 1e30, -7, "480") + "," + Item(-480, "D4", 0, 64, "480") +
                                    "," + Item(100, "E4", 0.1, 90, "\"NaN\"") + "," +
                                    Item(480, "F4", 0.2, 500, "480") + "]}}");
    std::ostringstream out, err;
    EXPECT_EQ(RenderAudioJob::Run({dir / "odd.json", dir / "odd.wav", 48000}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("notes: 5"), std::string::npos);
    EXPECT_NE(out.str().find("untimed notes (not sounded): 3"), std::string::npos) << out.str();
}

TEST(RenderAudioJobTest, CommandLineReportsBadInputWithStatusTwo) {
    TempDir dir;
    WriteFile(dir / "bad.json", "not json");
    // The shell sends the program's error output to a file, since the test cannot pass it a stream
    // of its own.
    std::string cmd = std::string(CLAVORA_BINARY) + " --headless --song " + (dir / "bad.json").string() +
                      " --render-audio " + (dir / "x.wav").string() + " 2>" + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    // WEXITSTATUS means something only for a process that exited normally, so a crash stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    std::ifstream in(dir / "err.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("bad.json: malformed JSON"), std::string::npos) << line;
    // An unknown option gives the same status 2 as an unreadable song. Its message is discarded,
    // as only the status matters here.
    cmd = std::string(CLAVORA_BINARY) + " --headless --bogus 2>/dev/null";
    rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

}  // namespace
