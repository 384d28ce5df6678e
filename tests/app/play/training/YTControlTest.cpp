// The lesson video control's start of a song: the video after the count-in plus the video
// delay, the notes after the count-in plus the notes delay; pause and resume (always a 3 s
// count-in), reset, the play/pause button and the single instance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/content/JoystickConfigs.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/SettingsControl.h"
#include "app/video/YTControl.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace {

// One frame at 60 Hz. A start that is due at time t is seen on the first frame at or after t, so
// the timing checks below accept the range from t to t plus one frame, with 1e-6 for rounding in
// the summed frame times.
constexpr double kFrame = 1.0 / 60;

struct VideoRig {
    // The delays and the link are static settings that outlast a rig, so each rig writes all three
    // before the control is added; a case then can't inherit values from the one before it.
    explicit VideoRig(float videoDelay, float notesDelay, const std::string& link = "") {
        JoystickConfigs::YoutubeDelayTime = videoDelay;
        JoystickConfigs::MidiDelayTime = notesDelay;
        JoystickConfigs::youtubeLink = link;
        rt.RegisterScene("Calibration + Notefall Training", nullptr);
        rt.RegisterScene("ScreenPiano", nullptr);
        EXPECT_TRUE(rt.LoadSceneImmediate(sceneName));
        auto& managers = rt.CreateObject("Notefall");
        player = &managers.AddComponent<NotefallPlayer>();
        settings = &managers.AddComponent<SettingsControl>();
        auto& lesson = rt.CreateObject("Lesson video");
        video = &lesson.AddComponent<YTControl>();
        playPause = &rt.CreateObject("PlayPause").AddComponent<engine::Button>();
        preloader = &rt.CreateObject("Preloader");
        video->PlayPauseBtn = playPause;
        video->preloaderImg = preloader;
        // This frame lets the added components start. The tests read results of that start
        // straight after construction, such as the delay sums and the unusable button.
        rt.Frame(kFrame);
    }
    // Runs frames until `done` or `limit` seconds; returns the seconds since `from` when it held.
    double RunUntil(const std::function<bool()>& done, double from, double limit = 10) {
        // `from` is an absolute engine time, not a duration. The condition is checked only after a
        // frame has run, so one that already holds still costs a frame.
        while (engine::Time::time - from < limit) {
            rt.Frame(kFrame);
            if (done()) return engine::Time::time - from;
        }
        // Stands for "did not happen within the limit": negative, so a caller's lower bound fails
        // on it, and the last test uses it to show that nothing was armed.
        return -1;
    }

    const char* sceneName = "Calibration + Notefall Training";
    engine::Runtime rt;
    NotefallPlayer* player;
    SettingsControl* settings;
    YTControl* video;
    engine::Button* playPause;
    engine::SceneObject* preloader;
};

TEST(YTControlTest, VideoAndNotesStartAfterTheCountInAndTheirOwnDelays) {
    const struct {
        float videoDelay, notesDelay;
    } cases[] = {{1.5f, 0.0f}, {0.0f, 1.0f}, {0.25f, 0.75f}};
    // With a video delay of 1.5 and no notes delay, the video is due at 4.5 s and the notes at 3
    // s. The two delays differ in each case, so swapping them would fail.
    for (const auto& c : cases) {
        VideoRig rig(c.videoDelay, c.notesDelay);
        EXPECT_FLOAT_EQ(rig.video->MidiDelayValue, 3 + c.notesDelay);
        EXPECT_FLOAT_EQ(rig.video->YoutubeDelayValue, 3 + c.videoDelay);
        const double t0 = engine::Time::time;
        rig.video->StartMusic();
        EXPECT_TRUE(rig.settings->useOnce) << "the song's defaults are applied at the start";
        double notesAt = -1, videoAt = -1;
        // Six seconds is past the latest start in the cases, 4.5 s. Only the first frame on which
        // each one plays is recorded; a -1 left over means it never started and fails the lower
        // bound.
        while (engine::Time::time - t0 < 6) {
            rig.rt.Frame(kFrame);
            if (notesAt < 0 && rig.player->isPlaying) notesAt = engine::Time::time - t0;
            if (videoAt < 0 && rig.video->videoPlaying) videoAt = engine::Time::time - t0;
        }
        EXPECT_GE(notesAt, 3 + c.notesDelay - 1e-6) << "notes delay " << c.notesDelay;
        EXPECT_LT(notesAt, 3 + c.notesDelay + kFrame + 1e-6) << "notes delay " << c.notesDelay;
        EXPECT_GE(videoAt, 3 + c.videoDelay - 1e-6) << "video delay " << c.videoDelay;
        EXPECT_LT(videoAt, 3 + c.videoDelay + kFrame + 1e-6) << "video delay " << c.videoDelay;
    }
}

TEST(YTControlTest, ResumeCountsInThreeSecondsWithoutTheDelays) {
    VideoRig rig(1.0f, 2.0f);
    rig.video->StartMusic();
    // With delays of 1 s and 2 s the video is due at 4 s and the notes at 5 s, well inside the
    // default limit of 10 s, so both are running when the pause comes.
    rig.RunUntil([&] { return rig.player->isPlaying && rig.video->videoPlaying; }, engine::Time::time);
    rig.video->MusicPlayPause(false);
    EXPECT_FALSE(rig.player->isPlaying);
    EXPECT_FALSE(rig.video->videoPlaying);
    const double t0 = engine::Time::time;
    rig.video->MusicPlayPause(true);
    // If the notes delay were added again, the notes would come back at 3 + 2 = 5 s and miss the
    // upper bound.
    const double resumed = rig.RunUntil([&] { return rig.player->isPlaying; }, t0);
    EXPECT_GE(resumed, 3 - 1e-6);
    EXPECT_LT(resumed, 3 + kFrame + 1e-6);
    EXPECT_TRUE(rig.video->videoPlaying) << "notes and video resume together";
}

TEST(YTControlTest, ResetPausesAndRewindsTheVideo) {
    VideoRig rig(0, 0);
    rig.video->PlayVideo();
    // No frame runs between the reset and the check, so the video has to stop within the call
    // itself.
    rig.video->ResetMusic();
    EXPECT_FALSE(rig.video->videoPlaying);
}

TEST(YTControlTest, PlayPauseButtonIsUsableOnlyOnceEnabled) {
    VideoRig rig(0, 0);
    EXPECT_FALSE(rig.playPause->interactable) << "the start makes it unusable";
    rig.video->enablePlayPause(false);
    EXPECT_FALSE(rig.playPause->interactable);
    rig.video->enablePlayPause(true);
    EXPECT_TRUE(rig.playPause->interactable);
    rig.video->enablePlayPause(false);
    EXPECT_TRUE(rig.playPause->interactable) << "false does nothing";
}

TEST(YTControlTest, LoadingImageHidesForASongWithoutVideo) {
    // An empty link and the word "none" both mean no video. Other text counts as a video even when
    // it is no web address, as "abcde" shows.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"none", false}, {"https://youtu.be/abc", true}, {"abcde", true}};
    for (auto [link, shown] : cases) {
        VideoRig rig(0, 0, link);
        EXPECT_EQ(rig.preloader->activeSelf(), shown) << "'" << link << "'";
        EXPECT_EQ(rig.video->YTUrl, link);
    }
}

TEST(YTControlTest, ASecondControlRemovesItsObject) {
    VideoRig rig(0, 0);
    auto& other = rig.rt.CreateObject("Second video");
    // The object is expected to be destroyed, so it is watched through a Ref, which turns false
    // then; the plain reference must not be used after the frames below.
    engine::Ref<engine::SceneObject> ref(&other);
    other.AddComponent<YTControl>();
    rig.rt.Frame(kFrame);
    rig.rt.Frame(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(YTControl::instance.Get(), rig.video);
}

TEST(YTControlTest, ABrokenDelayCountsInOnly) {
    // Capturing begins before the rig is built, so a warning logged while the control starts is
    // counted too.
    engine::LogCapture log;
    // NaN plus the 3 s count-in is still NaN, which is no usable wait; the notes must fall back to
    // the bare count-in.
    VideoRig rig(0, std::numeric_limits<float>::quiet_NaN());
    const double t0 = engine::Time::time;
    rig.video->StartMusic();
    const double started = rig.RunUntil([&] { return rig.player->isPlaying; }, t0);
    EXPECT_GE(started, 3 - 1e-6);
    EXPECT_LT(started, 3 + kFrame + 1e-6);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(YTControlTest, OnScreenPianoArmsTheBirdsEyeViewTenSecondsAfterTheStart) {
    for (const char* scene : {"ScreenPiano", "Calibration + Notefall Training"}) {
        VideoRig rig(0, 0);
        // The control and the view are created after this load, so they belong to the scene under
        // test. The rig's own component pointers are not used from here on.
        ASSERT_TRUE(rig.rt.LoadSceneImmediate(scene));
        auto& video = rig.rt.CreateObject("Lesson video").AddComponent<YTControl>();
        auto& view = rig.rt.CreateObject("Grid").AddComponent<GridTransition>();
        rig.rt.Frame(kFrame);
        ASSERT_TRUE(view.isIntro);
        const double t0 = engine::Time::time;
        video.StartMusic();
        const bool screenPiano = std::string(scene) == "ScreenPiano";
        // The intro flag is checked before a frame has run: on the screen piano it drops as soon
        // as the music is started, while `ingame` follows only 10 s later.
        EXPECT_EQ(view.isIntro, !screenPiano) << scene;
        // The limit of 11 s reaches a second past the expected moment, so a -1 in the other scene
        // shows that the view stayed unarmed beyond it.
        const double armed = rig.RunUntil([&] { return view.ingame; }, t0, 11);
        if (screenPiano) {
            EXPECT_GE(armed, 10 - 1e-6);
            EXPECT_LT(armed, 10 + kFrame + 1e-6);
        } else {
            EXPECT_LT(armed, 0) << scene;
        }
    }
}

}  // namespace
