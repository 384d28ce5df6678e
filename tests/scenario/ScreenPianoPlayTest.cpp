// A song played in the falling-notes scene: onsets, hands, keyboard size, song end.
#include <cmath>

#include "app/core/notes/NoteProperties.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_pageARmenu.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace scenario {
namespace {

// Plays short songs through the whole scene and checks what is heard, lit, shown and reported at
// the end. The shared song below puts its left hand on channel 2 (C3 and G2) and includes two
// notes that start together at 960. Tests build the scene, change the player's switches before
// StartPlay, then step frames and look at the scene or at the collected sounds.
const std::vector<Note> kSong = {
    {0, 1, "C4", 0.4f},    {240, 2, "C3", 0.9f}, {480, 1, "E4", 0.2f},  {600, 1, "F#4", 0.2f},
    {720, 1, "G4", 0.45f}, {960, 2, "G2", 0.5f}, {960, 1, "C5", 0.3f},  {1200, 3, "A4", 0.25f},
};

class PlayTest : public ScreenPianoFixture {};

// Each speed gets a fresh scene and an empty sound list, so onsets of one run cannot satisfy the
// next.
TEST_F(PlayTest, EveryNoteSoundsWithinOnePhysicsStepOfItsDueTime) {
    for (float speed : {0.5f, 1.0f, 1.25f}) {
        TearDown();
        sounded.clear();
        Build(kSong);
        const double t0 = PlayToEnd(speed);
        ASSERT_TRUE(player().IsSongReachedEnd) << speed;
        ASSERT_EQ(sounded.size(), kSong.size()) << "speed " << speed;
        const float d = player().distAtStart;
        for (const Note& n : kSong) {
            // The bars first travel distAtStart, counted as 480 units per unit of distance. At
            // speed 0.5 a note at 240 with tempo 480 is due (d + 0.5) / 0.5 = 2d + 1 seconds after
            // the start.
            double due = (d * 480 + n.start) / n.tempo / speed;
            bool found = false;
            for (const auto& s : sounded) {
                double late = s.at - t0 - due;
                // A note may be up to 20 ms late, while the small negative bound just absorbs
                // rounding.
                if (s.name == n.name && late > -1e-4 && late < 0.02) found = true;
            }
            EXPECT_TRUE(found) << n.name << " at speed " << speed << " due " << due;
        }
    }
}

TEST_F(PlayTest, MutedHandLightsKeysButIsNotHeard) {
    Build(kSong);
    player().ToggleSoundLH(false);
    player().StartPlay();
    bool c3Lit = false;
    for (int i = 0; i < 60 * 4; ++i) {
        rt->Frame(kFrame);
        // The light may be on for a few frames, so the flag keeps its value once set.
        c3Lit = c3Lit || (key("C3").keyProps->preLight && key("C3").keyProps->preLight->activeSelf());
    }
    EXPECT_TRUE(c3Lit) << "the muted left hand still lights its key";
    for (const auto& s : sounded) EXPECT_TRUE(s.name != "C3" && s.name != "G2") << s.name;
    // Six of the eight notes are not on channel 2; at least five must sound within the four
    // seconds.
    EXPECT_GE(sounded.size(), 5u);
}

TEST_F(PlayTest, HiddenHandNeverShows) {
    Build(kSong);
    player().ToggleDisplayLH(false);
    player().StartPlay();
    for (int i = 0; i < 60 * 5; ++i) {
        rt->Frame(kFrame);
        // Checked after each frame, so a bar that shows for a single frame fails the test.
        for (auto& bar : controller().listLeftHandNotes)
            ASSERT_FALSE(bar->GetComponent<NoteProperties>()->isNoteMeshVisible());
    }
    for (const auto& s : sounded) EXPECT_NE(s.name, "C3");
}

TEST_F(PlayTest, NoteOutsideASmallKeyboardIsBuiltOverAnInactiveKey) {
    Build({{0, 1, "A0", 0.5f}, {240, 1, "C4", 0.5f}}, 480, 25);
    ASSERT_EQ(controller().listRightHandNotes.size(), 2u);
    EXPECT_TRUE(controller().MidiPartition[0].NoteObject);
    EXPECT_FALSE(key("A0").keyObject->activeSelf());
    EXPECT_TRUE(key("C4").keyObject->activeSelf());
}

TEST_F(PlayTest, SongEndsPastTheSliderMaximumAndReplayComesOneSecondLater) {
    Build({{0, 1, "C4", 0.5f}});
    auto& menu = *UI_pageARmenu::instance;
    player().StartPlay();
    double endedAt = -1;
    for (int i = 0; i < 60 * 10 && !player().IsSongReachedEnd; ++i) {
        rt->Frame(kFrame);
        // Catches the first frame on which play has stopped; the popup must not be up yet at that
        // point.
        if (endedAt < 0 && !player().isPlaying) {
            endedAt = engine::Time::time;
            EXPECT_GT(player().slider->value() + 1e-4, player().slider->maxValue);
            EXPECT_FALSE(menu.isReplayPopupShown);
        }
    }
    ASSERT_TRUE(player().IsSongReachedEnd);
    EXPECT_TRUE(menu.isReplayPopupShown);
    EXPECT_NEAR(engine::Time::time - endedAt, 1.0, 2 * kFrame);
    EXPECT_EQ(UI_PopUpScreenManager::instance->resultsOpened, 1);
    // Starting again after the end does not end the song a second time.
    player().StartPlay();
    // Three seconds outlast the one-second delay, so a second end would show up here.
    Frames(60 * 3);
    EXPECT_EQ(UI_PopUpScreenManager::instance->resultsOpened, 1);
    player().ResetNotefall();
    player().StartPlay();
    for (int i = 0; i < 60 * 10 && UI_PopUpScreenManager::instance->resultsOpened < 2; ++i) rt->Frame(kFrame);
    EXPECT_EQ(UI_PopUpScreenManager::instance->resultsOpened, 2) << "a reset allows the next end";
}

TEST_F(PlayTest, SongLengthIsComputedOnceThePartitionIsRead) {
    Build({{0, 1, "C4", 3}, {480, 1, "D4", 4}, {960, 1, "E4", 2}, {240, 1, "F4", 2}});  // ends 3, 5, 4, 2.5 s
    // The longest end counts, not the last start: D4 ends at 480 / 480 + 4 = 5 s, while E4 starts
    // later and ends at 4 s.
    EXPECT_DOUBLE_EQ(player().mSongTime, 5.0);
    EXPECT_DOUBLE_EQ(GameManager::Instance()->CurrentSelectedSong.timeTotal, 5.0);
    EXPECT_DOUBLE_EQ(UI_PopUpScreenManager::instance->shownSongTime, 5.0);
}

// Covers a zero stretch factor, which builds no bars, and then tempos of zero and below. In both
// cases the container must still be at its start distance after two seconds.
TEST_F(PlayTest, MissingStretchFactorOrTempoKeepsTheSongStill) {
    Build({{0, 1, "C4", 0.5f}}, 0);
    EXPECT_TRUE(controller().listRightHandNotes.empty());
    player().StartPlay();
    Frames(120);
    EXPECT_FLOAT_EQ(controller().notefallContainer->transform().localPosition.z, player().distAtStart);
    TearDown();
    Build({{0, 1, "C4", 0.5f, 0}, {240, 1, "D4", 0.5f, -5}});
    player().StartPlay();
    Frames(120);
    EXPECT_FLOAT_EQ(controller().notefallContainer->transform().localPosition.z, player().distAtStart);
    EXPECT_FALSE(player().IsSongReachedEnd);
}

}  // namespace
}  // namespace scenario
