// The clavora-import command, in process and as the real program.
#include "tools/import/ImportCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TempDir.h"
#include "tools/MidiBytes.h"

namespace import_testing {
namespace {

using songimport::ImportCommand;
using Track = MidiBytes::Track;

// Track numbers run from 0 with the conductor first: Strings is 1, Drums 2, Piano RH 3, Piano LH
// 4. The tests rely on that order, on the names and on the six notes: one in Strings, two drum
// hits, two for the right hand, one for the left. At 600000 microseconds and 480 ticks a quarter,
// 480 ticks last 0.6 s.
Bytes PianoFile() {
    Track conductor, strings, drums, right, left;
    conductor.Name("Song").Tempo(0, 600000).End();
    strings.Name("Strings").Program(0, 2, 48).On(0, 2, 55, 40).Off(1920, 2, 55).End();
    drums.Name("Drums").On(0, 9, 36, 100).Off(60, 9, 36).On(420, 9, 38, 100).Off(60, 9, 38).End();
    right.Name("Piano RH").Program(0, 0, 0).On(0, 0, 64, 88).Off(480, 0, 64).On(0, 0, 65, 88).Off(480, 0, 65).End();
    left.Name("Piano LH").Program(0, 1, 0).On(0, 1, 48, 68).Off(960, 1, 48).End();
    return MidiBytes::File(1, 480, {conductor, strings, drums, right, left});
}

// Binary mode keeps platforms that translate line ends from altering the bytes. The stream closes
// on return, so the file is complete before the command opens it.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives the same empty string as an empty file, so an emptiness check
// alone does not prove that the file exists.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ran {
    int status;
    std::string out, err;
};

// The arguments start with the first real one; there is no program name in front as in argv. Both
// streams are captured apart, so tests can tell the document from the messages.
Ran RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = ImportCommand::Run(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(ImportCommandTest, KeepsOnlyTheHandTracksOfAnArrangement) {
    testing_support::TempDir dir;
    WriteBytes(dir / "arrangement.mid", PianoFile());
    const Ran r = RunInProcess({(dir / "arrangement.mid").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    const auto& items = doc["data"]["Items"];
    ASSERT_EQ(items.size(), 3u);
    // E4 and C3 both start at tick 0, and the right-hand note comes first. Channels in the
    // document count from 1, so the file's channel 0 appears as 1.
    EXPECT_EQ(items[0]["Note"], "E4");
    EXPECT_EQ(items[0]["Channel"], 1);
    EXPECT_EQ(items[1]["Note"], "C3");
    EXPECT_EQ(items[1]["Channel"], 2);
    // The left-hand note lasts 960 ticks, two quarters of 0.6 s each.
    EXPECT_DOUBLE_EQ(items[1]["Length"].get<double>(), 1.2);
    EXPECT_EQ(items[2]["Note"], "F4");
    // F4 starts one quarter in. The start of 480 divided by the tempo of 800 gives 0.6, the
    // seconds that quarter lasts, so the two values must change together.
    EXPECT_DOUBLE_EQ(items[2]["StartTime"].get<double>(), 480);
    EXPECT_DOUBLE_EQ(items[2]["Tempo"].get<double>(), 800);
    EXPECT_NE(r.err.find("left out track 1 'Strings'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 notes (2 right, 1 left)"), std::string::npos) << r.err;
}

TEST(ImportCommandTest, TrackChoiceAndHandModes) {
    testing_support::TempDir dir;
    const std::string file = (dir / "arrangement.mid").string();
    WriteBytes(file, PianoFile());
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> notes;  // "E4/1": note and channel, in document order
    };
    // Tracks can be picked by number or by name, mixed in one list, and names match whatever their
    // case. Options take their value as the next argument or after an equals sign. With "tracks"
    // the first chosen track becomes channel 1 and the second channel 2. With "channels" and no
    // track choice Strings is kept too: its G3 joins C3 on channel 2, while the drum hits stay
    // out.
    const Case cases[] = {
        {{"--tracks", "1"}, {"G3/2"}},
        {{"--tracks", "Strings,4", "--hands", "tracks"}, {"G3/1", "C3/2"}},
        {{"--tracks=piano rh,piano lh", "--hands=split"}, {"E4/1", "C3/2", "F4/1"}},
        {{"--hands", "channels"}, {"E4/1", "C3/2", "G3/2", "F4/1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran r = RunInProcess(args);
        ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        std::vector<std::string> notes;
        // The document needs a name of its own: the loop walks a reference into it, and before
        // C++23 a temporary would be destroyed ahead of the first pass.
        const auto doc = nlohmann::json::parse(r.out);
        for (const auto& item : doc["data"]["Items"])
            notes.push_back(item["Note"].get<std::string>() + "/" + std::to_string(item["Channel"].get<int>()));
        EXPECT_EQ(notes, c.notes) << c.args[0] << " " << c.args.back();
    }
}

// Status 1 stands for arguments that cannot be used, including a track the file does not have.
// Status 2 stands for a file that cannot be read or gives nothing to play, or that holds too many
// notes.
TEST(ImportCommandTest, ArgumentErrorsAreStatusOne) {
    testing_support::TempDir dir;
    const std::string file = (dir / "a.mid").string();
    WriteBytes(file, PianoFile());
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // The limit of 3 fails although the hand tracks hold just three notes: all six notes of the
    // file count, also those of tracks that would be left out. The Drums case shows that a track
    // may exist and still yield no playable note.
    const Case cases[] = {
        {{}, 1, "no MIDI file given"},
        {{file, "--bogus"}, 1, "unknown option --bogus"},
        {{file, "--hands", "both"}, 1, "--hands must be"},
        {{file, "-o"}, 1, "-o needs a value"},
        {{file, "--tracks", "9"}, 1, "no track 9"},
        {{file, "--tracks", "Drums"}, 2, "no notes to play in the chosen tracks"},
        {{file, "--note-gap", "-1"}, 1, "--note-gap must be"},
        {{file, "--max-notes", "0"}, 1, "--max-notes must be a whole number from 1 to 50000000, not '0'"},
        {{file, "--max-notes", "-4"}, 1, "--max-notes must be"},
        {{file, "--max-notes=2x"}, 1, "--max-notes must be"},
        {{file, "--max-notes", "3"}, 2, "more than 3 notes in the file (the limit is set with --max-notes)"},
        {{file, file}, 1, "one MIDI file at a time"},
        {{(dir / "missing.mid").string()}, 2, "missing.mid: cannot read"},
        {{dir.Path().string()}, 2, "is a directory"},
    };
    for (const Case& c : cases) {
        const Ran r = RunInProcess(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // A failed run must leave standard output empty, so that a caller who redirects it never
        // gets part of a document.
        EXPECT_TRUE(r.out.empty()) << c.err;
    }
}

TEST(ImportCommandTest, InfoListsTheTracks) {
    testing_support::TempDir dir;
    const std::string file = (dir / "a.mid").string();
    WriteBytes(file, PianoFile());
    const Ran r = RunInProcess({file, "--info"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("format 1, 5 tracks, 480 ticks per quarter note"), std::string::npos) << r.out;
    // Programs are shown counting from 1, so 48 in the file reads as 49. Drum hits are counted
    // apart from playable notes, which is why the Drums row has 0 and then 2.
    for (const char* line : {"\"Strings\"", "program 49 (ensemble)", "drums", "0 (+2 drum)"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 7u) << r.out;  // summary, column heads, five tracks
    // Two lines precede the tracks, so row 5 is track 3. Searching backwards from position 0 can
    // match only there, which makes this a starts-with test.
    EXPECT_EQ(rows[5].rfind("3 ", 0), 0u);
    EXPECT_NE(rows[5].find("\"Piano RH\""), std::string::npos);
    EXPECT_NE(rows[5].find(" 1 "), std::string::npos);  // channel 1
}

// The installed program: files written whole, status 2 and nothing written for a bad file.
TEST(ImportCommandTest, RealProgramEndToEnd) {
#ifndef CLAVORA_IMPORT_BINARY
    GTEST_SKIP() << "clavora-import is not built";
#else
    testing_support::TempDir dir;
    WriteBytes(dir / "good.mid", PianoFile());
    const std::string exe = CLAVORA_IMPORT_BINARY;
    // Each run overwrites stdout.txt and stderr.txt, so they must be read before the next run.
    // They lie in the test's directory and therefore show up in the listing further down.
    auto run = [&](const std::string& args) {
        const std::string cmd = exe + " " + args + " >" + (dir / "stdout.txt").string() + " 2>" +
                                (dir / "stderr.txt").string();
        const int raw = std::system(cmd.c_str());
        // The result of system is a wait status, not an exit code, and has to be unpacked. The
        // value -1 for an abnormal end matches none of the expected statuses.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };

    ASSERT_EQ(run((dir / "good.mid").string() + " -o " + (dir / "good.json").string() + " --catalog " +
                  (dir / "good.entry.json").string() + " --artist Tester"),
              0)
        << ReadText(dir / "stderr.txt");
    const auto doc = nlohmann::json::parse(ReadText(dir / "good.json"));
    EXPECT_EQ(doc["data"]["Items"].size(), 3u);
    const auto entry = nlohmann::json::parse(ReadText(dir / "good.entry.json"));
    EXPECT_EQ(entry["id"], "good");
    EXPECT_EQ(entry["artist"], "Tester");
    EXPECT_DOUBLE_EQ(entry["stretch_factor"].get<double>(), 1600);
    EXPECT_TRUE(ReadText(dir / "stdout.txt").empty());

    // The five bytes are the last data byte of the final note-off and the four of the end-of-track
    // event. The chunk's length field still counts them, which is what the error reports.
    Bytes cut = PianoFile();
    cut.resize(cut.size() - 5);
    WriteBytes(dir / "bad.mid", cut);
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the program runs.
    std::ofstream(dir / "kept.json") << "previous";
    EXPECT_EQ(run((dir / "bad.mid").string() + " -o " + (dir / "new.json").string() + " --catalog " +
                  (dir / "new.entry.json").string()),
              2);
    const std::string err = ReadText(dir / "stderr.txt");
    EXPECT_NE(err.find("bad.mid: byte "), std::string::npos) << err;
    EXPECT_NE(err.find("claims"), std::string::npos) << err;
    EXPECT_EQ(run((dir / "bad.mid").string() + " -o " + (dir / "kept.json").string()), 2);
    EXPECT_EQ(ReadText(dir / "kept.json"), "previous");
    // The full listing proves that neither new.json nor new.entry.json was made and that no
    // working file stayed behind. Directory order is unspecified, hence the sort.
    std::vector<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir.Path())) files.push_back(f.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"bad.mid", "good.entry.json", "good.json", "good.mid", "kept.json",
                                               "stderr.txt", "stdout.txt"}));

    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(ReadText(dir / "stdout.txt").find("usage: clavora-import FILE.mid"), std::string::npos);
    EXPECT_EQ(run((dir / "good.mid").string()), 0);  // the document on standard output
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "stdout.txt"))["data"]["Items"].size(), 3u);
#endif
}

}  // namespace
}  // namespace import_testing
