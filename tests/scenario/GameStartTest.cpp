// The start of a song in a real-piano play scene, through its start button: the notes start
// 3 s (the count-in) plus the song's notes delay later and not before, the 3-2-1 count-in shows
// meanwhile, and the start sequence runs its steps in order.
#include <cmath>

#include "engine/log/Log.h"
#include "tests/app/play/training/RealPianoSceneFixture.h"

namespace training_test {
namespace {

using scenario::Note;

const std::vector<Note> kSong = {{0, 1, "C4", 0.5f}, {240, 1, "E4", 0.5f}, {480, 2, "C3", 0.5f}};

class GameStartTest : public RealPianoSceneFixture {};

TEST_F(GameStartTest, NotesStartAfterTheCountInPlusTheNotesDelay) {
    for (const char* scene : {scenes::kRealPianoScene, scenes::kRealPianoTrainingScene}) {
        for (float delay : {0.0f, 0.5f, 1.25f}) {
            TearDown();
            sounded.clear();
            Joystick::PianoSong entry;
            entry.midi_delay = delay;
            entry.youtube_delay = 2.0f;
            BuildRealPiano(kSong, scene, GameDiff::Easy, entry);
            const float z0 = controller().notefallContainer->transform().localPosition.z;
            const double t0 = Now();
            StartButton().onClick.Invoke();
            const double due = 3 + delay;
            double startedAt = -1;
            while (Now() - t0 < due + 0.5) {
                rt->Frame(kFrame);
                if (startedAt < 0 && player().isPlaying) startedAt = Now() - t0;
                if (startedAt < 0) {
                    ASSERT_FLOAT_EQ(controller().notefallContainer->transform().localPosition.z, z0)
                        << scene << ": the notes stand still during the count-in";
                }
            }
            EXPECT_GE(startedAt, due - 1e-6) << scene << " delay " << delay;
            EXPECT_LT(startedAt, due + kFrame + 1e-6) << scene << " delay " << delay;
            EXPECT_FALSE(Video().videoPlaying) << "the video waits its own delay, 5 s";
            // The first bar (distAtStart 1, one unit a second) sounds a second after the start.
            for (int i = 0; i < 90 && sounded.empty(); ++i) rt->Frame(kFrame);
            ASSERT_FALSE(sounded.empty()) << scene;
            EXPECT_EQ(sounded.front().name, "C4");
            EXPECT_NEAR(sounded.front().at - t0, due + 1, 2 * kFrame) << scene << " delay " << delay;
        }
    }
}

TEST_F(GameStartTest, CountInShowsWhileTheMenuAndPlayPauseAreHidden) {
    BuildRealPiano(kSong, scenes::kRealPianoScene, GameDiff::Real);
    LetsClavoraCountDown& countdown = CountDown();
    engine::Button& playPause = *Video().PlayPauseBtn;
    EXPECT_FALSE(countdown.image->enabled());
    EXPECT_FALSE(playPause.interactable);
    const double t0 = Now();
    StartButton().onClick.Invoke();
    EXPECT_TRUE(countdown.image->enabled());
    EXPECT_TRUE(playPause.interactable) << "the start enables play/pause";
    double hiddenAt = -1;
    int pictures = 0;
    const engine::Sprite* shown = countdown.image->sprite.get();
    while (Now() - t0 < 4) {
        rt->Frame(kFrame);
        if (countdown.image->sprite.get() != shown) {
            shown = countdown.image->sprite.get();
            ++pictures;
        }
        if (hiddenAt < 0 && !countdown.image->enabled()) hiddenAt = Now() - t0;
        if (hiddenAt < 0) {
            EXPECT_FALSE(countdown.burgerMenu->activeSelf());
            EXPECT_FALSE(countdown.playPause->activeSelf());
        }
    }
    EXPECT_GE(hiddenAt, LetsClavoraCountDown::kShowSeconds - 1e-6);
    EXPECT_LT(hiddenAt, LetsClavoraCountDown::kShowSeconds + kFrame + 1e-6);
    EXPECT_EQ(pictures, 3) << "three pictures, one a second";
    EXPECT_TRUE(countdown.burgerMenu->activeSelf());
    EXPECT_TRUE(countdown.playPause->activeSelf());
}

TEST_F(GameStartTest, StartSequenceRunsItsStepsInOrder) {
    BuildRealPiano(kSong, scenes::kRealPianoTrainingScene, GameDiff::Easy);
    // A song under way, so that the reset shows.
    player().StartPlay();
    Frames(60);
    ASSERT_LT(controller().notefallContainer->transform().localPosition.z, player().distAtStart);
    UI_pageARmenu& menu = *UI_pageARmenu::instance;
    client.Clear();

    // At each step's log line: has the clock been reset, has the song start been reported?
    struct Step {
        std::string line;
        int resets;
        size_t events;
    };
    std::vector<Step> steps;
    const int resetsBefore = menu.submenuClosures;
    const char* prefixes[] = {"YTControl : reset music", "YTControl : start music", "YTControl : play/pause enabled",
                              "LetsClavoraCountDown : 3-2-1", "SettingsControl : training screen ratio"};
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view text) {
        for (const char* p : prefixes)
            if (text.starts_with(p)) steps.push_back({p, menu.submenuClosures - resetsBefore, client.Events().size()});
    });
    StartButton().onClick.Invoke();
    engine::Log::RemoveSink(sink);

    const std::vector<Step> expected = {
        {prefixes[0], 0, 0},  // video reset first
        {prefixes[1], 1, 0},  // then the notes reset, then the music starts
        {prefixes[2], 1, 0},
        {prefixes[3], 1, 0},
        {prefixes[4], 1, 1},  // the song start is reported before the screen is placed
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].line, expected[i].line) << i;
        EXPECT_EQ(steps[i].resets, expected[i].resets) << steps[i].line;
        EXPECT_EQ(steps[i].events, expected[i].events) << steps[i].line;
    }
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_EQ(client.Events()[0].name, "START_SONG");
    EXPECT_FALSE(player().isPlaying) << "the reset stops the song under way";
    EXPECT_FLOAT_EQ(controller().notefallContainer->transform().localPosition.z, player().distAtStart);
}

}  // namespace
}  // namespace training_test
