// The view following the note batches in a playing "ScreenPiano" scene: the grid steps to the
// next batch when the last bar of a batch leaves the volume at the keyboard, waits while the
// screen is touched, lifts into the bird's-eye view during rests, and reports the bars inside.
#include <cmath>
#include <functional>
#include <memory>

#include "app/core/batches/BatchMaker.h"
#include "app/core/batches/ColliderContainer.h"
#include "app/core/batches/GridTransition.h"
#include "app/play/FeedbackManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TouchObj.h"
#include "app/play/TrainingMode.h"
#include "app/scenes/NoteBatchContent.h"
#include "app/video/YTControl.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "tests/scenario/ScreenPianoFixture.h"

namespace scenario {
namespace {

// Tempo 480 and stretch factor 480: bars travel one unit a second and a note's near end meets
// the keyboard line (1 + start / 480) seconds after play starts. Within a batch the notes
// touch; the rests are a second long, so the batches do not depend on the note gap.
//   batch 0: C4, D4    keys 39..41   x -0.01429  z 0.3
//   batch 1: A0, C5    keys  0..51   x  0.20006  z 0.4913
//   batch 2: C7, C8    measured on C7 alone (the right hand's last note closes the batch)
//                      key 75        x -0.5 (clamped)  z 0.3
const std::vector<Note> kSong = {
    {0, 1, "C4", 0.5f},    {240, 1, "D4", 0.5f},  {960, 1, "A0", 0.5f},
    {1200, 1, "C5", 0.5f}, {1920, 1, "C7", 0.5f}, {2160, 1, "C8", 0.5f},
};
constexpr double kX0 = -0.01429, kX1 = 0.20006, kX2 = -0.5;
constexpr double kZ1 = 51 * 0.008 + 0.0833;
// The last bar of each batch leaves the volume (its far end passes the keyboard line).
constexpr double kLeaves[] = {1.991, 3.991, 5.991};

class NoteBatchSceneTest : public ScreenPianoFixture {
protected:
    scenes::NoteBatchContent batches;
    bool fingerDown = false;

    // A finger resting on an empty part of the screen (it presses no key).
    void Touching(bool on) {
        if (on && !fingerDown) input->PressTouch(99, {2, 718});
        if (!on && fingerDown) input->ReleaseTouch(99);
        fingerDown = on;
    }
    YTControl* yt = nullptr;
    FeedbackManager* feedback = nullptr;
    double t0 = 0;


    // Builds the scene with the batches, hands as stored (-1: not stored), and cuts them.
    void BuildWithBatches(int rh = -1, int lh = -1, Style style = Style::Performance) {
        auto& store = engine::SettingsStore::Current();
        store.DeleteAll();
        if (rh >= 0) store.SetInt("S_RH_Hand", rh);
        if (lh >= 0) store.SetInt("S_LH_Hand", lh);
        noteGap = 0.2f;
        Build(kSong);
        GameManager::Instance()->style = style;
        engine::SceneObject* camObj = rt->FindWithTag("MainCamera");
        batches = scenes::AddNoteBatches(&controller().grid->transform(),
                                         camObj ? camObj->GetComponent<engine::Camera>() : nullptr);
        ASSERT_TRUE(batches.batchMaker && batches.container && batches.transition && batches.cameras);
        yt = YTControl::instance.Get();
        if (!yt) yt = &rt->CreateObject("Lesson video").AddComponent<YTControl>();
        feedback = FeedbackManager::instance.Get();
        Frames(1);
        // The video controller ends the intro zoom when the song starts.
        batches.transition->isIntro = false;
        Frames(12);
    }

    ColliderContainer& zone() { return *batches.container; }
    GridTransition& view() { return *batches.transition; }
    engine::Transform& grid() { return controller().grid->transform(); }
    double Now() const { return engine::Time::fixedTime - t0; }

    // Plays from the start, calling `each` after every frame with the play time, until `until`.
    void Play(double until, const std::function<void(double)>& each = {}) {
        player().SetTempo(1);
        player().ResetNotefall();
        player().StartPlay();
        t0 = engine::Time::fixedTime;
        while (Now() < until) {
            rt->Frame(kFrame);
            if (each) each(Now());
        }
    }
};

TEST_F(NoteBatchSceneTest, GridStepsWhenTheLastBarOfABatchLeaves) {
    BuildWithBatches();
    ASSERT_TRUE(batches.batchMaker->rightHandSelected);
    ASSERT_EQ(controller()._minMax.size(), 3u);
    // The first batch's x is in place before play (its z is the intro zoom's until the first
    // step: the zoom runs until the song starts).
    EXPECT_NEAR(grid().localPosition.x, kX0, 1e-6);

    std::vector<double> stepTimes;
    int counter = zone().batchCounter;
    struct Sample {
        double at, x, z;
    };
    const Sample expected[] = {{2.3, kX1, kZ1}, {3.9, kX1, kZ1}, {4.3, kX2, 0.3}, {6.4, kX2, 0.3}};
    size_t next = 0;
    const int callsBefore = yt->cameraXCalls;
    Play(6.5, [&](double t) {
        if (t < 1.95) {
            EXPECT_NEAR(grid().localPosition.x, kX0, 1e-6) << "at " << t;
        }
        if (zone().batchCounter != counter) {
            counter = zone().batchCounter;
            stepTimes.push_back(t);
        }
        if (next < std::size(expected) && t >= expected[next].at) {
            EXPECT_NEAR(grid().localPosition.x, expected[next].x, 1e-5) << "at " << t;
            EXPECT_NEAR(grid().localPosition.z, expected[next].z, 1e-5) << "at " << t;
            ++next;
        }
    });
    EXPECT_EQ(next, std::size(expected));
    ASSERT_EQ(stepTimes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Within a physics step (and the frame that follows it) of the bar's tail passing.
        EXPECT_GE(stepTimes[i], kLeaves[i]) << i;
        EXPECT_LT(stepTimes[i], kLeaves[i] + 0.04) << i;
    }
    EXPECT_EQ(zone().batchCounter, 4);
    // The video screen followed each step that had a batch to go to.
    EXPECT_EQ(yt->cameraXCalls - callsBefore, 2);
    EXPECT_NEAR(yt->cameraX, kX2, 1e-12);
}

TEST_F(NoteBatchSceneTest, TouchHoldsTheStepUntilTheFingerLifts) {
    BuildWithBatches();
    bool checked = false;
    const int callsBefore = yt->cameraXCalls;
    Play(3.0, [&](double t) {
        Touching(t >= 1.9 && t < 2.5);
        if (t >= 2.45 && !checked) {
            checked = true;
            EXPECT_EQ(zone().batchCounter, 2);  // the step happened ...
            EXPECT_NEAR(grid().localPosition.x, kX0, 1e-6);  // ... but the grid waits
            EXPECT_LT(grid().localPosition.z, 0.31f);
            EXPECT_EQ(yt->cameraXCalls, callsBefore);
        }
    });
    EXPECT_TRUE(checked);
    EXPECT_NEAR(grid().localPosition.x, kX1, 1e-5);
    EXPECT_NEAR(grid().localPosition.z, kZ1, 1e-5);
    EXPECT_EQ(yt->cameraXCalls, callsBefore + 1);
}

TEST_F(NoteBatchSceneTest, BirdsEyeDuringRestsOnly) {
    BuildWithBatches();
    view().ingame = true;  // the video controller sets it 10 s into the song
    struct Window {
        double from, to;
        bool bird;
    };
    // The volume reaches 0.5 ahead of the keyboard line: a batch's first bar enters it half a
    // second before it is due.
    const Window windows[] = {{0.05, 0.45, true}, {0.55, 1.95, false}, {2.05, 2.45, true},
                              {2.55, 3.95, false}, {4.05, 4.45, true}, {4.55, 5.95, false}};
    double liftedAt = -1, settledAt = -1;
    engine::LogCapture log;
    Play(6.0, [&](double t) {
        for (const Window& w : windows)
            if (t >= w.from && t <= w.to) {
                EXPECT_EQ(view().isBirdView, w.bird) << "at " << t;
            }
        if (t >= 2.4 && liftedAt < 0) {
            liftedAt = t;
            EXPECT_GT(grid().localPosition.y, 0.06f);
            EXPECT_GT(grid().forward().y, 0.1f);  // the far end comes up
            EXPECT_NEAR(grid().localPosition.x, kX1, 1e-3);  // still over the batch
        }
        if (t >= 3.5 && settledAt < 0) {
            settledAt = t;
            EXPECT_NEAR(grid().localPosition.y, 0.01f, 1e-3);
            EXPECT_NEAR(grid().forward().y, std::sin(33 * 3.14159265 / 180), 3e-3) << "back in the play pose";
        }
    });
    EXPECT_GT(liftedAt, 0);
    EXPECT_GT(settledAt, 0);
    EXPECT_TRUE(log.Contains("Exit BirdView"));
}

TEST_F(NoteBatchSceneTest, TouchOrGameOverKeepsTheNormalView) {
    BuildWithBatches();
    view().ingame = true;
    engine::SceneObject& popup = rt->CreateObject("Game over");
    popup.SetActive(false);
    zone().gameOver = &popup;
    view().gameOverPopUp = &popup;
    Play(5.0, [&](double t) {
        // A finger on the screen through the first rest: no bird's-eye view.
        Touching(t >= 1.5 && t < 2.6);
        if (t >= 2.05 && t <= 2.45) {
            EXPECT_FALSE(view().isBirdView) << "at " << t;
        }
        if (t >= 3.0) popup.SetActive(true);
        if (t >= 4.05) {
            EXPECT_FALSE(view().isBirdView) << "at " << t;
        }
    });
    EXPECT_FALSE(view().ingame);
    // The grid zooms out towards the game-over distance.
    EXPECT_GT(grid().localPosition.z, 0.6f);
}

TEST_F(NoteBatchSceneTest, TrainingHearsTheCountOfBarsInside) {
    BuildWithBatches(-1, -1, Style::Training);
    TrainingMode& training = *TrainingMode::instance;
    Play(1.8, [&](double t) {
        const struct {
            double at;
            int count;
        } expected[] = {{0.4, 0}, {0.7, 1}, {1.2, 2}, {1.6, 1}};  // C4 from 0.5 s, D4 from 1.0 s, C4 out at 1.49 s
        for (const auto& e : expected) {
            if (t >= e.at && t < e.at + 0.02) {
                EXPECT_EQ(training.numOf_Tiles_On_WholeGrid, e.count) << t;
            }
        }
    });
    // Hiding the hand drops its bars from the volume at the next frame.
    player().ToggleDisplayRH(false);
    Frames(1);
    EXPECT_TRUE(zone().visibleObjectList.empty());
    EXPECT_EQ(training.numOf_Tiles_On_WholeGrid, 0);
    // A hidden bar leaving still steps the grid.
    for (int i = 0; i < 30; ++i) Frames(1);
    EXPECT_EQ(zone().batchCounter, 2);
}

TEST_F(NoteBatchSceneTest, PerformanceReportsNoCount) {
    BuildWithBatches();
    Play(1.3);
    EXPECT_EQ(zone().visibleObjectList.size(), 2u);
    EXPECT_EQ(TrainingMode::instance->numOf_Tiles_On_WholeGrid, 0);
}

TEST_F(NoteBatchSceneTest, BothHandsStepOnTheSongsBatchesAndMarkTheAccuracyTrend) {
    BuildWithBatches(1, 1);
    ASSERT_TRUE(batches.batchMaker->bothHandSelected);
    // Measured without each batch's last note: C4 alone (x 0), then A0 alone (x 0.4, clamped).
    ASSERT_EQ(controller()._minMax.size(), 2u);
    auto& score = *ScreenPiano_ScoreManager::Instance;
    Play(4.5, [&](double t) {
        if (t >= 1.2 && t < 1.22) score.currentAccuracy = 20;  // rose since D4 entered
        if (t >= 1.6 && t < 1.62) {
            EXPECT_EQ(feedback->accuracyCheck, 1);  // C4 left
        }
        if (t >= 2.0 && t < 2.02) score.currentAccuracy = 10;
        if (t >= 2.3 && t < 2.32) {
            EXPECT_EQ(feedback->accuracyCheck, 1);
            EXPECT_NEAR(grid().localPosition.x, static_cast<double>(0.4f), 1e-6);
        }
        if (t >= 3.2 && t < 3.22) score.currentAccuracy = 2;  // fell since C5 entered; A0 leaves next
    });
    EXPECT_EQ(feedback->accuracyCheck, -1);
    EXPECT_EQ(zone().batchCounter, 3);
    EXPECT_NEAR(grid().localPosition.x, static_cast<double>(0.4f), 1e-6);  // no third entry: it stays
}

TEST_F(NoteBatchSceneTest, AddingTheBatchesTwiceKeepsOneSet) {
    BuildWithBatches();
    engine::SceneObject* camObj = rt->FindWithTag("MainCamera");
    auto again = scenes::AddNoteBatches(&controller().grid->transform(), camObj->GetComponent<engine::Camera>());
    EXPECT_EQ(again.batchMaker, batches.batchMaker);
    EXPECT_EQ(again.container, batches.container);
    EXPECT_EQ(again.transition, batches.transition);
    EXPECT_EQ(again.cameras, batches.cameras);
    EXPECT_EQ(rt->FindObjectsOfType<ColliderContainer>().size(), 1u);
}

}  // namespace
}  // namespace scenario
