// Each bar's note is heard at the sample its near end reaches the keyboard line: not at the
// physics step that sees it, not drifting over a long song, moved or taken back when the motion
// changes inside the step it was planned for, and not early for a very short note.
#include <cmath>
#include <map>
#include <stdexcept>

#include "ScreenPianoFixture.h"
#include "app/core/notes/NoteMeshProperties.h"
#include "app/core/notes/NoteProperties.h"
#include "engine/physics/BoxCollider.h"

namespace scenario {
namespace {

constexpr double kRate = 48000;

class NoteOnsetTest : public ScreenPianoFixture {
protected:
    // Starts heard per bar (tag = note index + 1), in output frames.
    std::map<uint32_t, std::vector<uint64_t>> starts;

    void Build(const std::vector<Note>& notes) {
        ScreenPianoFixture::Build(notes);
        mixer.SetStartObserver([this](engine::AudioMixer::VoiceId, uint64_t frame, uint32_t tag) {
            if (tag != 0) starts[tag].push_back(frame);
        });
    }
    void TearDown() override {
        mixer.SetStartObserver(nullptr);
        ScreenPianoFixture::TearDown();
    }

    // The output frame that stands for the simulated moment `moment`.
    static double FrameAt(double moment) {
        return static_cast<double>(engine::AudioSystem::Mixer().RenderedFrames()) +
               (moment - engine::AudioSystem::RenderedUntil()) * kRate;
    }
    // The moment of the latest physics step, where the container stands now.
    static double StepMoment() {
        return engine::Time::unscaledTime - (engine::Time::time - engine::Time::fixedTime);
    }
    void Start(float speed) {
        player().SetTempo(speed);
        player().ResetNotefall();
        player().StartPlay();
    }
    NoteProperties& bar(int i) {
        auto& lists = controller();
        for (auto* list : {&lists.listRightHandNotes, &lists.listLeftHandNotes})
            for (auto& b : *list)
                if (auto* p = b->GetComponent<NoteProperties>(); p && p->noteNumber == i) return *p;
        throw std::runtime_error("no bar");
    }
    // Plays frames until bar i is planned and its start not yet rendered.
    bool UntilPending(int i, int limit = 600) {
        for (int f = 0; f < limit; ++f) {
            Frames(1);
            if (bar(i).soundScheduled && engine::AudioSystem::Mixer().IsWaiting(VoiceOf(i))) return true;
            if (bar(i).soundScheduled) return false;  // already heard: try another timing
        }
        return false;
    }
    engine::AudioMixer::VoiceId VoiceOf(int i) {
        for (Sound& s : NotefallAudio::instance->sounds)
            if (s.name == bar(i).midiNote.Note) return s.source->voice();
        return 0;
    }
};

// tempo 480, stretch factor 480, distAtStart 1: a note is due (480 + start) / 480 / speed
// seconds after play starts.
double Due(double start, double speed) { return (480 + start) / 480 / speed; }

TEST_F(NoteOnsetTest, ABarCrossingMidStepStartsAtItsSampleOnceAndIsHeardThere) {
    Build({{123.456f, 1, "C4", 0.3f}});
    Start(1);
    const double expected = FrameAt(StepMoment() + Due(123.456, 1));
    Frames(120);
    ASSERT_EQ(starts[1].size(), 1u) << "the hit reaction does not start it again";
    EXPECT_NEAR(static_cast<double>(starts[1][0]), expected, 1.0);
    // The rendered audio is silent up to that sample and sounds from it.
    EXPECT_NEAR(static_cast<double>(recorder.FirstFrameAbove(0.01f)), expected, 1.0);
}

// Few bars over 45 seconds, off the 20 ms grid: the last one is heard as exactly as the first
// (the position's rounding does not pile up; ten-minute songs are left to bench_onset).
TEST_F(NoteOnsetTest, NotesLateInTheSongAreHeardWithinOneMillisecondAtEachSpeed) {
    const std::vector<Note> notes = {{150.6f, 1, "C4", 0.2f}, {10891.3f, 1, "E4", 0.2f}, {21512.7f, 2, "G3", 0.2f}};
    for (double speed : {0.5, 1.0, 1.25}) {
        SCOPED_TRACE(speed);
        if (!rt) Build(notes);
        starts.clear();
        Start(static_cast<float>(speed));
        const double t0 = StepMoment();
        std::vector<double> expected;
        for (const Note& n : notes) expected.push_back(FrameAt(t0 + Due(n.start, speed)));
        for (int f = 0; f < 60 * 120 && !player().IsSongReachedEnd; ++f) Frames(1);
        for (size_t i = 0; i < notes.size(); ++i) {
            ASSERT_EQ(starts[static_cast<uint32_t>(i + 1)].size(), 1u) << i;
            EXPECT_NEAR(static_cast<double>(starts[static_cast<uint32_t>(i + 1)][0]), expected[i], kRate / 1000) << i;
        }
    }
}

// A planned start not heard yet follows the motion: a pause takes it back (it is heard when play
// goes on, from where the bars stood), a speed change moves it, a jump drops it.
TEST_F(NoteOnsetTest, PauseSpeedChangeAndJumpInsideTheStepMoveOrCancelThePlannedStart) {
    enum class Change { Pause, Slower, Jump };
    for (Change change : {Change::Pause, Change::Slower, Change::Jump}) {
        SCOPED_TRACE(static_cast<int>(change));
        TearDown();
        starts.clear();
        Build({{97.3f, 1, "C4", 0.3f}, {301.7f, 1, "D4", 0.3f}});
        Start(1);
        // Frames of 1/60 s and steps of 1/50 s: some frame ends before the planned start.
        ASSERT_TRUE(UntilPending(0));
        const double velocity = player().Velocity();
        double expected = -1;
        if (change == Change::Pause) {
            player().Pause();
            Frames(30);
            EXPECT_TRUE(starts[1].empty()) << "taken back while paused";
            player().StartPlay();
        } else if (change == Change::Slower) {
            player().SetTempo(0.5f);
        } else {
            player().JumbForth();
        }
        const double ahead = bar(0).nearEnd + player().songPosition();
        if (change != Change::Jump) {
            const double v = change == Change::Slower ? velocity * 0.5 : velocity;
            expected = FrameAt(StepMoment() + ahead / v);
        }
        Frames(90);
        if (change == Change::Jump) {
            EXPECT_TRUE(starts[1].empty()) << "a jump is silent";
        } else {
            ASSERT_EQ(starts[1].size(), 1u);
            EXPECT_NEAR(static_cast<double>(starts[1][0]), expected, 1.0);
        }
    }
}

TEST_F(NoteOnsetTest, AVeryShortNoteKeepsAForwardBarAndIsNotHeardEarly) {
    // 1 ms at tempo 480 is 0.001 scene units: less than the 0.009 gap left between bars.
    Build({{211.1f, 1, "C4", 0.001f}});
    NoteProperties& note = bar(0);
    ASSERT_TRUE(note.noteMesh);
    EXPECT_GE(note.noteMesh->endvalue, NoteProperties::kMinBarLength);
    auto* box = note.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->center.z - box->size.z / 2, -1e-6f) << "the bar starts where the note does";
    Start(1);
    const double expected = FrameAt(StepMoment() + Due(211.1, 1));
    Frames(150);
    ASSERT_EQ(starts[1].size(), 1u);
    EXPECT_NEAR(static_cast<double>(starts[1][0]), expected, 1.0);
}

}  // namespace
}  // namespace scenario
