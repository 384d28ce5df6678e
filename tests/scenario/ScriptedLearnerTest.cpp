// The scripted learner on generated songs whose notes share keys (both hands on one key, legato
// and fast repeats, a note held under repeats of its key, neighbouring black and white keys):
// perfect play scores the total, sloppy play part of it, no play nothing.
#include <gtest/gtest.h>

#include "app/jobs/AutoplayLearner.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace scenario {
namespace {

class ScriptedLearnerTest : public ScreenPianoFixture {
  protected:
    struct Play {
        float score, total;
        int presses;
    };
    // Plays the song at speed 1 with a learner of the mode, from a cleared score to its end.
    Play PlayWith(const std::vector<Note>& song, AutoplayLearner::Mode mode) {
        TearDown();
        Build(song);
        auto& learner = rt->CreateObject("Learner").AddComponent<AutoplayLearner>();
        learner.mode = mode;
        Frames(1);
        auto& score = *ScreenPiano_ScoreManager::Instance;
        score.Clear();
        PlayToEnd(1, 60 * 30);
        EXPECT_TRUE(player().IsSongReachedEnd);
        return {score.CurrentScore, score.TotalScore, learner.presses};
    }
};

// n notes of one key, one every `every` song units (480 a second), each `length` seconds long.
std::vector<Note> Repeats(const char* key, int n, float every, float length) {
    std::vector<Note> song;
    for (int i = 0; i < n; ++i) song.push_back({i * every, 1, key, length});
    return song;
}

TEST_F(ScriptedLearnerTest, PerfectPlayScoresTheTotalOnSongsThatShareKeys) {
    struct Case {
        const char* what;
        std::vector<Note> song;
        int strikes;  // presses of the perfect learner
    };
    const Case cases[] = {
        {"legato repeats", Repeats("C4", 6, 240, 0.5f), 6},
        {"fast repeats", Repeats("G4", 8, 96, 0.2f), 8},
        {"both hands on one key",
         {{0, 1, "C4", 1.0f},
          {0, 2, "C4", 1.0f},
          {480, 1, "E4", 0.5f},
          {480, 2, "E4", 0.5f},
          {720, 1, "E4", 0.5f}},
         3},
        {"both hands on one key, one longer",
         {{0, 1, "A3", 1.5f}, {0, 2, "A3", 0.5f}, {960, 1, "A3", 0.5f}},
         2},
        {"a note held under repeats of its key",
         {{0, 1, "D4", 2.0f}, {240, 2, "D4", 0.25f}, {600, 2, "D4", 0.25f}, {1200, 1, "F4", 0.5f}},
         4},
        {"neighbouring black and white keys",
         {{0, 1, "C#4", 0.5f},
          {0, 2, "D4", 1.0f},
          {240, 1, "C#4", 0.5f},
          {480, 2, "C4", 0.5f},
          {480, 1, "C#4", 0.5f}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Play perfect = PlayWith(c.song, AutoplayLearner::Mode::Perfect);
        ASSERT_GT(perfect.total, 0);
        EXPECT_GE(perfect.score / perfect.total, 0.99f) << perfect.score << " of " << perfect.total;
        EXPECT_EQ(perfect.presses, c.strikes);
        const Play sloppy = PlayWith(c.song, AutoplayLearner::Mode::Sloppy);
        EXPECT_GT(sloppy.score, 0);
        EXPECT_LT(sloppy.score / sloppy.total, perfect.score / perfect.total - 0.05f);
        const Play none = PlayWith(c.song, AutoplayLearner::Mode::None);
        EXPECT_EQ(none.score, 0);
        EXPECT_FLOAT_EQ(none.total, perfect.total) << "the total does not depend on the play";
    }
}

}  // namespace
}  // namespace scenario
