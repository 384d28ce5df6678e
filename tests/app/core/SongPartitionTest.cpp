// Reading a song document into the partition: arithmetic, hands, order, score seed, faults.
#include <gtest/gtest.h>

#include <cmath>

#include "app/content/JoystickConfigs.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/song/SongPartition.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// Song documents are built from item text, stored in the static song table under the current id,
// and read by the controller's ReadPartition task. The task does its reading before its first
// yield, inside StartTask, so most tests can check the notes and the score without running a
// frame. The remaining tests cover the arithmetic of a single note, the offline song list and the
// rule that a scene keeps one controller.
net::JsonNode Doc(const std::string& items) {
    auto r = net::JsonNode::Parse(R"({"data":{"Items":[)" + items + R"(]},"hash":"h","meta":{}})");
    EXPECT_TRUE(r.ok) << r.error;
    return r.node;
}

struct PartitionFixture : ::testing::Test {
    Runtime rt;
    // The members below are references into rt, which must therefore be declared first. The score
    // manager is added before the controller, so it is already on the object when reading seeds
    // the total.
    SceneObject& obj = rt.CreateObject("notefall");
    ScreenPiano_ScoreManager& score = obj.AddComponent<ScreenPiano_ScoreManager>();
    NotefallController& ctl = obj.AddComponent<NotefallController>();

    engine::TaskHandle Read(const net::JsonNode& doc) {
        JoystickConfigs::currentSongId = "song";
        // Replaces the entry left by an earlier test, as the table is static.
        JoystickConfigs::dicoSongs["song"] = doc;
        return ctl.StartTask(ctl.ReadPartition());
    }
};

TEST(MidiNoteTest, ArithmeticOfTheRecord) {
    // The length is 0.5 * 480 = 240 and the end 960 + 240 = 1200. Divided by the tempo, the note
    // runs from 2.0 to 2.5.
    MidiNote n(960, 1, "C4", 0.5f, 100, 480);
    EXPECT_DOUBLE_EQ(n.Length2, 240);
    EXPECT_DOUBLE_EQ(n.EndTime, 1200);
    EXPECT_DOUBLE_EQ(n.StartTime / n.Tempo, 2.0);
    EXPECT_DOUBLE_EQ(n.EndTime / n.Tempo, 2.5);
    // Length2 is a 64-bit product; EndTime a 32-bit sum widened.
    MidiNote odd(0.1f, 1, "A0", 0.3f, 1, 333.3f);
    // Compared exactly on purpose: 0.3f * 333.3f differs in the last digits between 32 and 64
    // bits, so a change of width in either formula would show here.
    EXPECT_EQ(odd.Length2, static_cast<double>(0.3f) * static_cast<double>(333.3f));
    EXPECT_EQ(odd.EndTime, static_cast<double>(0.3f * 333.3f + 0.1f));
    EXPECT_EQ(odd.Tempo, static_cast<double>(333.3f));
}

TEST(MidiNoteTest, HandFollowsChannelTwoOnly) {
    // Only channel 2 gives the left hand; 0, 3 and even -2 count as the right.
    const std::pair<int, MidiNote::HandType> cases[] = {
        {1, MidiNote::HandType::RH}, {2, MidiNote::HandType::LH}, {0, MidiNote::HandType::RH},
        {3, MidiNote::HandType::RH}, {-2, MidiNote::HandType::RH}};
    for (auto [channel, hand] : cases) EXPECT_EQ(MidiNote(0, channel, "C4", 1, 1, 1).Hand, hand) << channel;
}

TEST_F(PartitionFixture, FillsInDocumentOrderAndSeedsTheScore) {
    // With no extra points the expected total is just the number of notes.
    ctl.TotalPoints = 0;
    std::string items;
    // Start times run from 900 down to 0, so a reader that sorted the notes would fail the checks
    // on the first and last entries.
    for (int i = 9; i >= 0; --i) {  // out of order on purpose
        if (!items.empty()) items += ",";
        items += R"({"StartTime":)" + std::to_string(i * 100) +
                 R"(,"Channel":)" + std::to_string(i % 3) + R"(,"Note":"C4","Length":0.5,"Velocity":80,"Tempo":480})";
    }
    Read(Doc(items));
    ASSERT_EQ(ctl.notesCount, 10);
    ASSERT_EQ(ctl.MidiPartition.size(), 10u);
    EXPECT_FLOAT_EQ(ctl.MidiPartition[0].StartTime, 900);
    EXPECT_FLOAT_EQ(ctl.MidiPartition[9].StartTime, 0);
    EXPECT_EQ(ctl.MidiPartition[1].Hand, MidiNote::HandType::LH);  // i = 8, channel 2
    EXPECT_FLOAT_EQ(score.TotalScore, 10);
    EXPECT_TRUE(ctl.partitionLoaded);
}

TEST_F(PartitionFixture, TaskYieldsOneFrameThenEnds) {
    auto task = Read(Doc(R"({"StartTime":0,"Channel":1,"Note":"A0","Length":1,"Velocity":1,"Tempo":1})"));
    // The notes are already read at this point; the task stays alive for its single yield and ends
    // in the next frame.
    EXPECT_TRUE(task.Running());
    rt.Frame(0.01);
    EXPECT_FALSE(task.Running());
}

TEST_F(PartitionFixture, TotalPointsAddToTheNoteCount) {
    ctl.TotalPoints = 2.5f;
    // An empty item list is valid, so the total is 0 notes + 2.5 points.
    Read(Doc(""));
    EXPECT_EQ(ctl.notesCount, 0);
    EXPECT_FLOAT_EQ(score.TotalScore, 2.5f);
}

TEST_F(PartitionFixture, MissingKeysReadAsZeroOrNoName) {
    // Incomplete items are kept rather than skipped: a missing number reads as 0 and a missing
    // note as empty text.
    Read(Doc(R"({"Note":"D4"},{"StartTime":5,"Extra":"ignored"})"));
    ASSERT_EQ(ctl.notesCount, 2);
    EXPECT_EQ(ctl.MidiPartition[0].Note, "D4");
    EXPECT_EQ(ctl.MidiPartition[0].Tempo, 0);
    EXPECT_EQ(ctl.MidiPartition[1].Note, "");
    EXPECT_FLOAT_EQ(ctl.MidiPartition[1].StartTime, 5);
}

TEST_F(PartitionFixture, AbsurdNumbersAreKeptWithoutCrashing) {
    Read(Doc(R"({"StartTime":-5,"Channel":1e12,"Note":"C4","Length":-1,"Velocity":500,"Tempo":0},)"
             R"({"StartTime":"NaN","Channel":1,"Note":"C4","Length":1e40,"Velocity":-3,"Tempo":"NaN"})"));
    ASSERT_EQ(ctl.notesCount, 2);
    // The reader stores velocities beyond 127 as they are; limiting them isn't its job.
    EXPECT_EQ(ctl.MidiPartition[0].Velocity, 500);
    EXPECT_FLOAT_EQ(ctl.MidiPartition[0].Length, -1);
    // 1e12 doesn't fit into 32 bits and ends at the largest value instead of wrapping around.
    EXPECT_EQ(ctl.MidiPartition[0].Channel, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ctl.MidiPartition[1].Tempo, 0) << "a text that is no number reads as 0";
    // 1e40 is beyond the range of a float, which ends near 3.4e38, and becomes infinity.
    EXPECT_TRUE(std::isinf(ctl.MidiPartition[1].Length));
}

TEST_F(PartitionFixture, NoEntryForTheCurrentSongEndsCleanly) {
    LogCapture log;
    JoystickConfigs::currentSongId = "absent";
    ctl.StartTask(ctl.ReadPartition());
    EXPECT_FALSE(ctl.partitionLoaded);
    EXPECT_TRUE(ctl.MidiPartition.empty());
    // Indexing a standard map with an unknown key adds an empty entry, so the reader has to look
    // the song up by other means.
    EXPECT_EQ(JoystickConfigs::dicoSongs.count("absent"), 0u) << "the lookup must not insert";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The task must end on this path too, not stay behind waiting.
    EXPECT_EQ(rt.Tasks().RunningCount(), 0u);
}

TEST(SongPartitionTest, OfflineSongsParseOrReportEmpty) {
    Runtime rt;
    auto& sp = rt.CreateObject("songs").AddComponent<SongPartition>();
    sp.listSongs = {R"({"data":{"Items":[{"Note":"E4"}]}})", "not json"};
    sp.PlayedSongID = 0;
    EXPECT_EQ(sp.getSongOffline()["data"]["Items"][0]["Note"].AsString(), "E4");
    // Capturing starts after the good song, so the two errors counted at the end belong to the
    // unreadable text and to the id outside the list.
    LogCapture log;
    sp.PlayedSongID = 1;
    EXPECT_FALSE(sp.getSongOffline().Exists());
    sp.PlayedSongID = 7;
    EXPECT_FALSE(sp.getSongOffline().Exists());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST(SingleInstanceTest, SecondControllerInASceneRemovesItsObject) {
    Runtime rt;
    auto& first = rt.CreateObject("a");
    first.AddComponent<NotefallController>();
    auto& second = rt.CreateObject("b");
    second.AddComponent<NotefallController>();
    // Taken while the second object still exists; the frame below removes it, and the controller
    // created first stays registered.
    Ref<SceneObject> secondRef(&second);
    rt.Frame(0.01);
    EXPECT_EQ(NotefallController::instance.Get(), first.GetComponent<NotefallController>());
    EXPECT_FALSE(secondRef);
}

}  // namespace
