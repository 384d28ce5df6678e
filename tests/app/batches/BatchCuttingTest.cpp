// Cutting a song into batches: the rest that ends a batch (in song units), the three hand
// modes with their different note ranges, the choice of mode from the settings store, and the
// first batch's position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "tests/app/batches/BatchRig.h"

namespace batches_testing {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Cuts short songs into batches and compares the bar that ends each batch, and the range of keys
// measured for it, with tables worked out by hand. Each cut sets up the stored hand choice, a new
// BatchMaker and the song, and then runs BatchFinder, which picks a mode and leaves the ranges in
// the NotefallController. The note gap is shared static configuration, so tests that need another
// gap set it before cutting. The last tests check that a maker cuts only once and that a second
// maker does not stay.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The range of a batch in which no note was measured: the minimum still at 88 and the maximum
// still at 0, the values they start from.
const std::pair<int, int> kEmpty{88, 0};

class BatchCuttingTest : public BatchRig {
protected:
    // Cuts the song afresh with the hand choice (-1: key not stored).
    BatchMaker& Cut(const std::vector<Note>& notes, int rh = -1, int lh = -1) {
        Hands(rh, lh);
        // A maker refuses a second cut, so each cut needs a new one.
        BatchMaker& m = NewMaker();
        Song(notes);
        m.BatchFinder();
        return m;
    }
};

// Two notes with a short rest between them. With secondStart 1.05 the rest is 0.05 s: under a gap
// of 0.1 s both notes form one batch ending at bar 1; over a gap of 0.01 s, bar 0 ends the first
// batch and bar 1 the second.
struct GapCase {
    const char* what;
    float gap;
    float tempo;
    float secondStart;  // seconds; the first note lasts from 0 to 1 s
    std::vector<int> batchBars;
    // One leftmost and rightmost key per batch. When the second batch holds only the song's last
    // note, which is not measured, its range is kEmpty.
    Spans spans;
};

// Right-hand mode (nothing stored): the last bar closes the last batch; the measure of that
// pass covers the notes before the last one.
const GapCase kGaps[] = {
    {"rest of 0.05 s, gap 0.1 s", 0.1f, 480, 1.05f, {1}, {{39, 39}}},
    {"rest of 0.05 s, gap 0.01 s", 0.01f, 480, 1.05f, {0, 1}, {{39, 39}, kEmpty}},
    {"the gap counts in song units: one batch at tempo 960", 0.1f, 960, 1.05f, {1}, {{39, 39}}},
    {"the gap counts in song units: two batches at tempo 960", 0.01f, 960, 1.05f, {0, 1}, {{39, 39}, kEmpty}},
    {"a rest of 0.08 s under a gap of 0.1 s", 0.1f, 480, 1.08f, {1}, {{39, 39}}},
    {"notes that touch are one batch", 0, 480, 1.0f, {1}, {{39, 39}}},
    {"a gap that is no number reads as none", kNaN, 480, 1.05f, {0, 1}, {{39, 39}, kEmpty}},
    {"a gap below zero reads as none", -1, 480, 1.05f, {0, 1}, {{39, 39}, kEmpty}},
};

TEST_F(BatchCuttingTest, RestLongerThanTheGapEndsABatch) {
    for (const GapCase& c : kGaps) {
        // Set before the cut, since the maker takes its gap from this static value.
        JoystickConfigs::noteGapinSec = c.gap;
        BatchMaker& m = Cut({{0, 1, "C4", 1, c.tempo}, {c.secondStart, 0.95f, "E4", 1, c.tempo}});
        EXPECT_TRUE(m.rightHandSelected) << c.what;
        EXPECT_EQ(BarIndices(m.RH_BatchList), c.batchBars) << c.what;
        EXPECT_EQ(MeasuredSpans(), c.spans) << c.what;
    }
}

TEST_F(BatchCuttingTest, NoteWithoutAUsableTimeNeverSplitsTheSong) {
    MidiNote a(0, 1, "C4", 1, 100, 480);
    MidiNote late(960, 1, "E4", 1, 100, 480);
    MidiNote noStart(kNaN, 1, "E4", 1, 100, 480);
    MidiNote noLength(0, 1, "C4", kNaN, 100, 480);
    MidiNote noTempo(0, 1, "C4", 1, 100, kNaN);
    // The control: with usable numbers the rest does end the batch. Each line below swaps one of
    // them for NaN, so a false answer is due to that value alone.
    EXPECT_TRUE(maker->EndsBatch(a, late));
    EXPECT_FALSE(maker->EndsBatch(a, noStart));
    EXPECT_FALSE(maker->EndsBatch(noLength, late));
    EXPECT_FALSE(maker->EndsBatch(noTempo, late));
}

// A song with a stored hand choice. In the row with a rest after the first note, C4 ends at 0.5 s
// and E4 starts at 1.5 s, so bar 0 closes a batch with range 39 to 39. E4 and G4 form the second,
// ending at bar 2; its range is 43 to 43 because G4, the last note, is left out.
struct HandCase {
    const char* what;
    int rh, lh;  // stored hand choices
    std::vector<Note> notes;
    std::vector<int> batchBars;  // into the partition
    Spans spans;
};

// gap 0.1 s throughout. Keys: C3 27, E3 31, G3 34, C4 39, E4 43, G4 46, A4 48, C5 51.
const HandCase kHands[] = {
    {"right: a rest before the last note", -1, -1,
     {{0, 0.5f, "C4"}, {0.5f, 0.5f, "E4"}, {2, 0.5f, "G4"}}, {1, 2}, {{39, 43}, kEmpty}},
    {"right: one batch, the last note not measured", -1, -1,
     {{0, 0.5f, "C4"}, {0.5f, 0.5f, "E4"}, {1, 0.5f, "G4"}}, {2}, {{39, 43}}},
    {"right: a rest after the first note", 1, -1,
     {{0, 0.5f, "C4"}, {1.5f, 0.5f, "E4"}, {2, 0.5f, "G4"}}, {0, 2}, {{39, 39}, {43, 43}}},
    {"right: a single note makes no batch", -1, -1, {{0, 0.5f, "C4"}}, {}, {}},
    {"right: left-hand notes are not in the right-hand list", -1, -1,
     {{0, 0.5f, "C4"}, {0.5f, 1, "C3", 2}, {2, 0.5f, "E4"}, {2.5f, 0.5f, "G4"}}, {0, 3}, {{39, 39}, {43, 43}}},
    {"right: a note without a key is not measured", -1, -1,
     {{0, 0.5f, "Z9"}, {0.5f, 0.5f, "C4"}, {2, 0.5f, "E4"}}, {1, 2}, {{39, 39}, kEmpty}},
    {"left: the measure stops before the batch's last note", 2, 1,
     {{0, 0.5f, "C3", 2}, {0.5f, 0.5f, "E3", 2}, {2, 0.5f, "G3", 2}}, {1, 2}, {{27, 27}, kEmpty}},
    {"left: one batch", 2, 1,
     {{0, 0.5f, "C3", 2}, {0.5f, 0.5f, "E3", 2}, {1, 0.5f, "G3", 2}, {1, 0.5f, "C5"}}, {2}, {{27, 27}}},
};

TEST_F(BatchCuttingTest, HandBatchesAndTheirMeasures) {
    for (const HandCase& c : kHands) {
        BatchMaker& m = Cut(c.notes, c.rh, c.lh);
        // The rows use one-hand modes only, so the selected hand tells which list was filled.
        const auto& list = m.rightHandSelected ? m.RH_BatchList : m.LH_BatchList;
        EXPECT_EQ(BarIndices(list), c.batchBars) << c.what;
        EXPECT_EQ(MeasuredSpans(), c.spans) << c.what;
        // The controller's extremes are those of the batch measured last. The check for empty
        // spans comes first because back() on an empty vector is undefined; the single-note row
        // gives no spans.
        if (!c.spans.empty() && m.rightHandSelected) {
            EXPECT_EQ(ctl.rightHandLeftMost, c.spans.back().first) << c.what;
            EXPECT_EQ(ctl.rightHandRightMost, c.spans.back().second) << c.what;
        }
    }
}

// The notes end at 1 s and 3 s before a rest of 1 s each time, so bars 1 and 3 close batches. A4
// at 4 s comes after the last boundary and belongs to none.
TEST_F(BatchCuttingTest, BothHandsMeasureEachBoundaryAndLeaveTheLastBatchOut) {
    BatchMaker& m = Cut({{0, 0.5f, "C4"}, {0.5f, 0.5f, "E4", 2}, {2, 0.5f, "G4"}, {2.5f, 0.5f, "C5", 2},
                         {4, 0.5f, "A4"}},
                        1, 1);
    ASSERT_TRUE(m.bothHandSelected);
    // The partition is listed twice (once to choose, once to measure): the hand lists and the
    // batch ends hold every entry twice.
    EXPECT_EQ(BarIndices(m.Total_Batches), (std::vector<int>{1, 3, 1, 3}));
    // Three right-hand notes listed twice make 6, two left-hand notes listed twice make 4, while
    // TotalNotesList holds the five notes once.
    EXPECT_EQ(m.Rh_NoteList.size(), 6u);
    EXPECT_EQ(m.Lh_NoteList.size(), 4u);
    EXPECT_EQ(m.TotalNotesList.size(), 5u);
    EXPECT_EQ(m.arrayCount, 5);
    // Each measure covers the batch without its last note.
    EXPECT_EQ(MeasuredSpans(), (Spans{{39, 39}, {46, 46}}));
    // The index just past bar 3, the last boundary: where the batch left out would begin.
    EXPECT_EQ(ctl.startNote, 4);
    // Comes from the second batch: G4 is key 46, and C5 is its last note and is not counted.
    EXPECT_EQ(ctl.bothtHandLeftMost, 46);
    EXPECT_EQ(ctl.rightHandLeftMost, 88);  // the other modes' extremes stay as built
    EXPECT_EQ(ctl.leftHandRightMost, 0);
}

struct ChoiceCase {
    int rh, lh;  // -1: not stored
    bool both, right, left;
    // Null where no mode is chosen and none of the three lines may be logged.
    const char* log;
};

// In these rows a left value of 1 gives both hands when the right is 1 or not stored, and left
// hand when the right is 2 or 5. Any other left value gives right hand, except when the right is
// 2: then no mode is selected.
const ChoiceCase kChoices[] = {
    {-1, -1, false, true, false, "-->Right hand"}, {1, -1, false, true, false, "-->Right hand"},
    {0, 0, false, true, false, "-->Right hand"},   {1, 2, false, true, false, "-->Right hand"},
    {-1, 1, true, false, false, "-->Both hand"},   {1, 1, true, false, false, "-->Both hand"},
    {2, 1, false, false, true, "-->Left hand"},    {5, 1, false, false, true, "-->Left hand"},
    {2, -1, false, false, false, nullptr},         {2, 2, false, false, false, nullptr},
};

TEST_F(BatchCuttingTest, StoredHandChoiceSelectsTheBatching) {
    // Each hand has three notes with long rests between them, so whichever mode is chosen finds
    // batches to cut.
    const std::vector<Note> song = {{0, 0.5f, "C4"}, {0.5f, 0.5f, "C3", 2}, {2, 0.5f, "E4"}, {2.5f, 0.5f, "E3", 2},
                                    {4, 0.5f, "G4"}, {4.5f, 0.5f, "G3", 2}};
    for (const ChoiceCase& c : kChoices) {
        // A new capture for each row, so that a line logged by an earlier row cannot count.
        engine::LogCapture log;
        BatchMaker& m = Cut(song, c.rh, c.lh);
        const std::string what = std::to_string(c.rh) + "/" + std::to_string(c.lh);
        EXPECT_EQ(m.bothHandSelected, c.both) << what;
        EXPECT_EQ(m.rightHandSelected, c.right) << what;
        EXPECT_EQ(m.leftHandSelected, c.left) << what;
        // The null test has to come first, because building a std::string from a null pointer is
        // undefined.
        for (const char* line : {"-->Both hand", "-->Right hand", "-->Left hand"})
            EXPECT_EQ(log.Contains(line), c.log && std::string(c.log) == line) << what << " " << line;
        // Each one-hand list is filled only in its own mode; with both hands the two stay empty.
        EXPECT_EQ(m.RH_BatchList.empty(), !c.right) << what;
        EXPECT_EQ(m.LH_BatchList.empty(), !c.left) << what;
        EXPECT_EQ(ctl._minMax.empty(), !(c.both || c.right || c.left)) << what;
        // The first-batch step runs whatever the choice, even when no mode was selected and
        // nothing was measured.
        EXPECT_FALSE(m.isFirstbatch) << what;
        EXPECT_TRUE(log.Contains("xpos calculating for first batch ----------------------------------")) << what;
    }
}

TEST_F(BatchCuttingTest, FirstBatchIsAppliedOnceAndTheCutRunsOnce) {
    JoystickConfigs::noteGapinSec = 0.2f;
    JoystickConfigs::currentSongId = "song-7";
    // The average of 75 and 87 is 81, and (39 - 81) * 0.01429 is about -0.6, clamped to -0.5. The
    // range of 12 gives 0.1793 for z, raised to 0.3.
    BatchMaker& m = Cut({{0, 0.5f, "C7"}, {0.5f, 0.5f, "C8"}, {2, 0.5f, "C4"}, {2.5f, 0.5f, "C4"}});
    EXPECT_EQ(m.joystickGap, 0.2f);
    EXPECT_EQ(m.SongID, "song-7");
    EXPECT_EQ(m.PianoSelection, "ScreenPiano");
    EXPECT_EQ(ctl.joystickGap, 0.2f);
    EXPECT_FLOAT_EQ(ctl.smoothMovementDuration, 0.1f);
    Frames(10);
    // Batch 0 spans C7 (75) to C8 (87): x -0.5 (clamped), z 0.3.
    EXPECT_FLOAT_EQ(grid.transform().localPosition.x, -0.5f);
    EXPECT_FLOAT_EQ(grid.transform().localPosition.z, 0.3f);
    EXPECT_EQ(yt.cameraXCalls, 1);

    engine::LogCapture log;
    // Copied before the second call, so that a repeated cut would show up as extra ranges or bars.
    const auto spans = MeasuredSpans();
    const size_t bars = m.RH_BatchList.size();
    m.BatchFinder();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "BatchFinder : the batches are already cut"));
    EXPECT_EQ(MeasuredSpans(), spans);
    EXPECT_EQ(m.RH_BatchList.size(), bars);
    Frames(10);
    // The refused cut does not start another move either: the camera count stays at 1.
    EXPECT_EQ(yt.cameraXCalls, 1);
}

TEST_F(BatchCuttingTest, SecondBatchCutterRemovesItself) {
    engine::SceneObject& other = rt.CreateObject("more batches");
    other.AddComponent<BatchMaker>();
    Frames(1);
    EXPECT_EQ(BatchMaker::instance.Get(), maker);
    // The whole scene object is gone after one frame, not just the component, and the instance is
    // still the first maker.
    EXPECT_EQ(rt.Find("more batches"), nullptr);
}

}  // namespace
}  // namespace batches_testing
