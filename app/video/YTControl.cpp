/*
 * Starts, pauses and resumes a song's video together with its falling notes. Start works out two
 * waits from the count-in and the song's configured delays, and StartMusic runs each wait as its
 * own task. A resume uses one shared count-in instead. Managers are looked up when needed and
 * skipped if absent.
 */
#include "app/video/YTControl.h"

#include <cmath>

#include "app/content/JoystickConfigs.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/SingleInstance.h"
#include "app/play/SettingsControl.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace {

constexpr const char* kScreenPianoScene = "ScreenPiano";

bool InScreenPianoScene() { return engine::Runtime::Current().ActiveScene().name() == kScreenPianoScene; }

void ApplyDefaultSettings() {
    if (SettingsControl::instance) SettingsControl::instance->defaultSettings();
}

}  // namespace

void YTControl::Start() {
    YTUrl = JoystickConfigs::youtubeLink;
    // Both delays are added to the count-in: with clavora321 at 3 and a video delay of 1.5, the
    // video waits 4.5 s. JoystickConfigs must hold the song's values before this runs.
    YoutubeDelayValue = clavora321 + JoystickConfigs::YoutubeDelayTime;
    MidiDelayValue = clavora321 + JoystickConfigs::MidiDelayTime;
    if (PlayPauseBtn) PlayPauseBtn->interactable = false;
    // A component that does not get the instance stops here, with its waits set but its screen
    // offset not taken.
    if (!ClaimInstance(instance, this)) return;
    if (ytScreen) offset = ytScreen->localPosition;
    // An address of at most 4 characters means the song has no video: nothing to wait for.
    if (YTUrl.size() <= 4 && preloaderImg) preloaderImg->SetActive(false);
}

double YTControl::UsableWait(float seconds) const {
    // Rejects NaN and both infinities; a negative number passes unchanged. If the count-in is not
    // finite either, 3 seconds are used.
    if (std::isfinite(seconds)) return seconds;
    engine::Log::Warning("YTControl : a start delay is no number; the count-in alone is used");
    return std::isfinite(clavora321) ? clavora321 : 3.0;
}

void YTControl::StartMusic() {
    engine::Log::Info("YTControl : start music, video in " + std::to_string(YoutubeDelayValue) + " s, notes in " +
                      std::to_string(MidiDelayValue) + " s");
    // The tasks run side by side, so the difference between the waits sets the lead: video at 4.5
    // s and notes at 3 s lets the notes start 1.5 s earlier.
    StartTask(PlayVideoAfter(YoutubeDelayValue), "PlayVideoAfter");
    StartTask(StartNotesAfter(MidiDelayValue), "StartNotesAfter");
    ApplyDefaultSettings();
    if (InScreenPianoScene()) {
        StartTask(ArmBirdsEyeView(), "ArmBirdsEyeView");
        if (GridTransition::instance) GridTransition::instance->isIntro = false;
    }
}

engine::Task YTControl::PlayVideoAfter(float seconds) {
    co_await engine::Seconds(UsableWait(seconds));
    // Without a video there is nothing to play; the notes start on their own.
    PlayVideo();
}

engine::Task YTControl::StartNotesAfter(float seconds) {
    co_await engine::Seconds(UsableWait(seconds));
    if (NotefallPlayer::instance) NotefallPlayer::instance->StartPlay();
}

engine::Task YTControl::ArmBirdsEyeView() {
    // Counted from StartMusic, not from the first note, because the task starts together with the
    // two waits.
    co_await engine::Seconds(10.0);
    if (GridTransition::instance) GridTransition::instance->ingame = true;
}

void YTControl::PauseMusic() {
    PauseVideo();
    if (NotefallPlayer::instance) NotefallPlayer::instance->Pause();
}

// Acts on the video only; the note player is not touched here.
void YTControl::ResetMusic() {
    engine::Log::Info("YTControl : reset music");
    RewindVideo();
    PauseVideo();
}

void YTControl::MusicPlayPause(bool val) {
    if (val)
        StartTask(ResumeAfterCountIn(), "ResumeAfterCountIn");
    else
        PauseMusic();
}

engine::Task YTControl::ResumeAfterCountIn() {
    // A resume always counts in; the song's delays apply only to its start.
    co_await engine::Seconds(UsableWait(clavora321));
    // Notes and video start in the same step after one wait, with no delay between them.
    if (NotefallPlayer::instance) NotefallPlayer::instance->StartPlay();
    PlayVideo();
    ApplyDefaultSettings();
}

void YTControl::enablePlayPause(bool val) {
    // False is ignored, so this method can only unlock the button that Start locked.
    if (!val) return;
    engine::Log::Info("YTControl : play/pause enabled");
    if (PlayPauseBtn) PlayPauseBtn->interactable = true;
}

void YTControl::SetVideoVolume(int track, float volume) {
    if (videoPlayer) videoPlayer->SetDirectAudioVolume(track, volume);
}

void YTControl::SetYTtoCameraX(double val) {
    cameraX = val;
    // Goes up even when the value is unchanged, so a repeated call can be told from none.
    ++cameraXCalls;
}
