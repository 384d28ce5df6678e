/*
 * Slides the container of note bars along z and runs the transport around it. FixedUpdate advances
 * the position by velocity times step, lets the onset scheduler plan the coming step, informs
 * listeners and slider, and starts the end-of-song task once the progress passes the slider's
 * maximum. Update eases jumps and notices velocity changes between steps. The double-precision
 * position is the reference and the container's float z follows it through PlaceContainer; the
 * progress is that position negated. Code that changes the motion calls MotionChanged afterwards,
 * so that starts already planned get new times.
 */
#include "app/core/playback/NotefallPlayer.h"

#include <cmath>
#include <cstdio>

#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/session/GameManager.h"
#include "app/core/session/SingleInstance.h"
#include "app/core/song/SongPartition.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_pageARmenu.h"
#include "app/services/AmplitudeController.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

using engine::Vector3;

namespace {

UI_pageARmenu* Menu() { return UI_pageARmenu::instance.Get(); }

// NaN fails the first comparison, so zero, negative, infinite and NaN values are all refused.
bool UsableNumber(double v) { return v > 0 && std::isfinite(v); }

// The simulated moment of the latest physics step (where the container stands now).
double StepMoment() {
    using engine::Time;
    // Game time passed since the latest physics step. Dividing it by the time scale gives real
    // seconds: 0.01 behind at scale 0.5 is 0.02 on the unscaled clock. A scale of 0 skips the
    // division.
    const double behind = Time::time - Time::fixedTime;
    return Time::unscaledTime - (Time::timeScale > 0 ? behind / Time::timeScale : 0);
}

}  // namespace

float NotefallPlayer::RoundHalfEven(float v, int decimals) {
    if (!std::isfinite(v)) return 0;
    const double scale = std::pow(10.0, decimals);
    // Round the decimal value the float stands for (1.25f is exactly 1.25, so it goes to 1.2).
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * scale) / scale);
}

void NotefallPlayer::Awake() { ClaimInstance(instance, this); }

engine::Transform* NotefallPlayer::Container() const {
    NotefallController* ctl = NotefallController::instance.Get();
    return ctl && ctl->notefallContainer ? &ctl->notefallContainer->transform() : nullptr;
}

void NotefallPlayer::ShowSpeed() {
    if (!speedInfo) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(speed));
    speedInfo->text = buf;
}

void NotefallPlayer::Start() {
    if (instance.Get() != this) return;
    strechFactor = JoystickConfigs::stretchFactor;
    if (engine::Transform* c = Container()) {
        c->SetPosition({0, 0, distAtStart});
        // SetPosition works in world space while the clock runs on the local z, so the local value
        // is read back after the move.
        PlaceContainer(c->localPosition.z, true);
    }
    if (speedInfo) speedInfo->text = "1";
}

void NotefallPlayer::getmidiTime() {
    NotefallController* ctl = NotefallController::instance.Get();
    mSongTime = 0;
    if (!ctl) return;
    for (const MidiNote& n : ctl->MidiPartition) {
        if (!UsableNumber(n.Tempo)) continue;  // no time without a tempo
        // Equals StartTime / Tempo + Length: a start of 640 at tempo 320 with length 1.5 ends at
        // 3.5. The largest end is kept, since the last note in the list need not be the last to
        // finish.
        double end = (n.StartTime + n.Tempo * n.Length) / n.Tempo;
        if (std::isfinite(end) && end > mSongTime) mSongTime = end;
    }
}

void NotefallPlayer::Update() {
    NotefallController* ctl = NotefallController::instance.Get();
    // The song's length once its partition has been read (not before: it would read 0).
    if (!IsDOneGetTime && ctl && ctl->partitionLoaded) {
        getmidiTime();
        if (GameManager* gm = GameManager::Instance()) gm->CurrentSelectedSong.timeTotal = mSongTime;
        IsDOneGetTime = true;
        if (UI_PopUpScreenManager::instance) UI_PopUpScreenManager::instance->SetSongTime();
    }
    if (isJumping) {
        engine::Transform* c = Container();
        timeElapsed += engine::Time::deltaTime;
        if (c) {
            // Easing only approaches the target, so once the duration is over the container is put
            // exactly on it.
            if (timeElapsed >= duration) {
                c->localPosition = endPosition;
                PlaceContainer(endPosition.z, true);
            } else {
                // Makes the easing independent of the frame rate. With smoothSpeed 0.2, a frame at
                // 60 per second covers 0.2 of the remaining way, and one at 30 per second covers 1
                // - 0.8 * 0.8 = 0.36, the same as two short frames.
                const float k = 1.0f - std::pow(1.0f - smoothSpeed, engine::Time::deltaTime * 60.0f);
                c->localPosition = Vector3::Lerp(c->localPosition, endPosition, k);
                // Eases the double-precision z by the same factor and overwrites the z from the
                // Lerp above, which leaves the Lerp to decide only x and y.
                PlaceContainer(containerZ_ + (endPosition.z - containerZ_) * k, true);
            }
            if (slider) slider->SetValue(static_cast<float>(-containerZ_));
        }
        if (timeElapsed >= duration) {
            isJumping = false;
            // Sound comes back only if the jump itself muted it; a slider move does not set
            // jumpMuted_.
            if (jumpMuted_ && NotefallAudio::instance) NotefallAudio::instance->isMute = false;
            jumpMuted_ = false;
        }
    }
    // Tested again rather than joined as an else, because a jump may have ended just above and
    // planning should resume in the same frame.
    if (!isJumping && ctl) {
        NotefallAudio* audio = NotefallAudio::instance.Get();
        if (audio && audio->isMute && onsets_.pendingCount() > 0)
            onsets_.Cancel();  // silenced: what is not heard yet is planned again, muted
        else if (Velocity() != onsets_.plannedVelocity())
            MotionChanged();  // a bar's tempo, or a speed set from outside the transport
    }
}

double NotefallPlayer::Velocity() {
    NotefallController* ctl = NotefallController::instance.Get();
    // Not a const method: UsableTempo may fill in the tempo on the way.
    if (!isPlaying || !ctl || ctl->MidiPartition.empty() || UsableTempo() == 0) return 0;
    // With tempo 320, stretch factor 40 and speed 0.5 the container moves 320 / 40 * 0.5 = 4 units
    // a second.
    return static_cast<double>(tempo) / static_cast<double>(strechFactor) * static_cast<double>(speed);
}

void NotefallPlayer::PlaceContainer(double z, bool jump) {
    containerZ_ = z;
    // FixedUpdate compares the container's z with this same cast to notice moves made elsewhere.
    // The two must match, or rounding alone would look like a move and resync the onsets.
    if (engine::Transform* c = Container()) c->localPosition.z = static_cast<float>(z);
    if (jump) onsets_.Resync(-z);
}

void NotefallPlayer::MotionChanged() {
    NotefallController* ctl = NotefallController::instance.Get();
    // During a jump the easing in Update moves the container, so no onsets are planned until it
    // has ended.
    if (!ctl || isJumping) return;
    onsets_.Plan(ctl->listLeftHandNotes, ctl->listRightHandNotes, -containerZ_, Velocity(), StepMoment(),
                 engine::Time::fixedDeltaTime);
}

float NotefallPlayer::UsableTempo() {
    NotefallController* ctl = NotefallController::instance.Get();
    // A tempo of 0 means none is set yet, so the first note supplies it. If that is unusable too,
    // the first usable tempo in the song is taken. The result is stored, so later calls find it
    // ready.
    if (tempo == 0 && ctl && !ctl->MidiPartition.empty()) tempo = static_cast<float>(ctl->MidiPartition[0].Tempo);
    if (!UsableNumber(tempo) && ctl) {
        for (const MidiNote& n : ctl->MidiPartition)
            if (UsableNumber(n.Tempo)) {
                tempo = static_cast<float>(n.Tempo);
                break;
            }
    }
    if (!UsableNumber(tempo) || !UsableNumber(strechFactor)) {
        // The flag keeps this to one line, as the method runs in every physics step while playing.
        if (!stillLogged_)
            engine::Log::Error("NotefallPlayer : no usable tempo (" + std::to_string(tempo) + ") or stretch factor (" +
                               std::to_string(strechFactor) + "); the song stays still");
        stillLogged_ = true;
        return 0;
    }
    return tempo;
}

void NotefallPlayer::FixedUpdate() {
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl || ctl->MidiPartition.empty() || !isPlaying) return;
    if (UsableTempo() == 0) return;
    if (UI_pageARmenu* menu = Menu()) menu->ToggleIsPlay(true);
    engine::Transform* c = Container();
    if (!c) return;
    tempo2speed = tempo / strechFactor;
    // Moved by someone else since the last step: the clock goes on from there.
    if (c->localPosition.z != static_cast<float>(containerZ_)) PlaceContainer(c->localPosition.z, true);
    const double v = Velocity();
    const double step = engine::Time::fixedDeltaTime;  // what the physics clock advances by
    // Playing lowers z: at 4 units a second a step of 0.02 moves it by -0.08. The move is not
    // flagged as a jump, because a resync here would take back the starts planned for this very
    // stretch.
    PlaceContainer(containerZ_ - v * step, false);
    // Runs after the move, so the progress passed is where the container stands now and the plan
    // covers the step that follows.
    if (!isJumping) onsets_.Plan(ctl->listLeftHandNotes, ctl->listRightHandNotes, -containerZ_, v, StepMoment(), step);
    const Vector3 pos = c->localPosition;
    for (auto& listener : onNotefallContainerPositionChanged)
        if (listener) listener(pos);
    if (slider) slider->SetValue(-pos.z);
    // The end is measured against the slider's maximum, so it is only detected when a slider is
    // set.
    if (slider && -containerZ_ > slider->maxValue) {
        isPlaying = false;
        // Stays set until ClearNotefall or ResetNotefall, so running past the end again after a
        // jump back does not start the task twice.
        if (!endTriggered_) {
            endTriggered_ = true;
            StartTask(EndSongReached(), "EndSongReached");
        }
    }
}

engine::Task NotefallPlayer::EndSongReached() {
    co_await engine::Seconds(1.0);
    // The menu and the managers are looked up after the wait, since they may have changed during
    // that second.
    if (UI_pageARmenu* menu = Menu()) menu->TogglePopupReplay(true);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->style == Style::Performance && UI_PopUpScreenManager::instance)
        UI_PopUpScreenManager::instance->Setup();
    IsSongReachedEnd = true;
}

void NotefallPlayer::StartPlay() {
    IsSongReachedEnd = false;
    if (NotefallAudio::instance) NotefallAudio::instance->isMute = false;
    if (UI_pageARmenu* menu = Menu()) menu->ToggleIsPlay(true);
    isPlaying = true;
    // Has to follow the change of isPlaying, because Velocity returns 0 while it is false.
    MotionChanged();
    if (engine::Runtime::Current().ActiveScene().name() == "ScreenPiano" && ScreenPiano_ScoreManager::Instance)
        ScreenPiano_ScoreManager::Instance->isGamePaused = false;
}

void NotefallPlayer::Pause() {
    if (UI_pageARmenu* menu = Menu()) menu->ToggleIsPlay(false);
    isPlaying = false;
    // The velocity is now 0, so the scheduler takes back starts not heard yet and plans no new
    // ones.
    MotionChanged();
}

void NotefallPlayer::SetTempo(float tpo) {
    // Two decimals keep speeds such as 0.75 and 1.25 intact, while the accelerate and decelerate
    // steps round to one.
    speed = RoundHalfEven(tpo, 2);
    MotionChanged();
    if (UI_pageARmenu* menu = Menu()) menu->ChooseTempo(tpo);
}

void NotefallPlayer::SpeedAccelerate() {
    // With the default step of 0.25, a speed of 1 goes to 1.25 and is rounded to 1.2.
    speed = RoundHalfEven(speed + speedStep, 1);
    MotionChanged();
    ShowSpeed();
}

void NotefallPlayer::SpeedDecelerate() {
    speed = RoundHalfEven(speed - speedStep, 1);
    // Keeps the speed from going negative, which would run the song backwards; at 0 the container
    // stands still.
    if (speed < 0.01f) speed = 0;
    MotionChanged();
    ShowSpeed();
}

// Only records the jump; Update carries it out over the following frames until duration has
// passed.
void NotefallPlayer::RecordJump(Vector3 target) {
    timeElapsed = 0;
    startPosition = Container() ? Container()->localPosition : Vector3{};
    endPosition = target;
    isJumping = true;
    // Starts planned for the old course must not sound while the container is on its way
    // elsewhere.
    onsets_.Cancel();
}

void NotefallPlayer::JumbBack() {
    if (NotefallAudio::instance) NotefallAudio::instance->isMute = true;
    jumpMuted_ = true;
    HideAllHighlights();
    Vector3 p = Container() ? Container()->localPosition : Vector3{};
    // A larger z is earlier in the song: from z = -20 with a jumpStep of 5 the target is -15, so
    // the progress drops from 20 to 15. JumbForth subtracts instead.
    RecordJump({p.x, p.y, p.z + jumpStep});
    AmplitudeController::SendEvent("154_backwards");
}

void NotefallPlayer::JumbForth() {
    if (NotefallAudio::instance) NotefallAudio::instance->isMute = true;
    jumpMuted_ = true;
    HideAllHighlights();
    Vector3 p = Container() ? Container()->localPosition : Vector3{};
    RecordJump({p.x, p.y, p.z - jumpStep});
    AmplitudeController::SendEvent("156_Forward");
}

void NotefallPlayer::SliderChange(float val) {
    isPlaying = false;
    // The value received is a container z and the slider shows progress, so -12 is displayed as
    // 12.
    if (slider) slider->SetValue(-val);
    MotionChanged();
    Vector3 p = Container() ? Container()->localPosition : Vector3{};
    RecordJump({p.x, p.y, val});
}

// Applies fn to one hand's bars, passing over those that are gone or have no NoteProperties.
void NotefallPlayer::ForEachBar(bool leftHand, const std::function<void(NoteProperties&)>& fn) {
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl) return;
    for (auto& bar : leftHand ? ctl->listLeftHandNotes : ctl->listRightHandNotes)
        if (bar)
            if (auto* p = bar->GetComponent<NoteProperties>()) fn(*p);
}

void NotefallPlayer::ClearNotefall() {
    speed = 1;
    ShowSpeed();
    isPlaying = false;
    NotefallController* ctl = NotefallController::instance.Get();
    float first = ctl && !ctl->MidiPartition.empty() ? static_cast<float>(ctl->MidiPartition[0].Tempo) : 0.0f;
    // Falls back to 320 when there are no notes or the first note's tempo is unusable.
    tempo = UsableNumber(first) ? first : 320.0f;
    if (NotefallAudio::instance) NotefallAudio::instance->StopAllNotes();
    // Must happen before the bars are destroyed below, because taking back pending starts calls
    // into them.
    onsets_.Clear();
    if (engine::Transform* c = Container()) c->localPosition = {0, 0, distAtStart};
    // The line above also resets x and y; this call brings the double-precision clock to the same
    // z.
    PlaceContainer(distAtStart, true);
    if (ctl) {
        auto& rt = engine::Runtime::Current();
        for (auto& bar : ctl->listLeftHandNotes) rt.Destroy(bar.Get());
        for (auto& bar : ctl->listRightHandNotes) rt.Destroy(bar.Get());
        ctl->listLeftHandNotes.clear();
        ctl->listRightHandNotes.clear();
    }
    if (UI_pageARmenu* menu = Menu()) menu->ToggleIsPlay(false);
    HideAllHighlights();
    endTriggered_ = false;
}

// Rewinds the current song but keeps its bars, tempo and speed, unlike ClearNotefall.
void NotefallPlayer::ResetNotefall() {
    isPlaying = false;
    if (UI_pageARmenu* menu = Menu()) {
        menu->CloseAllSubmenus();
        menu->ToggleIsPlay(false);
    }
    if (engine::Transform* c = Container()) c->localPosition = {0, 0, distAtStart};
    // The resync inside clears each bar's soundScheduled mark, so the bars can sound again on the
    // next run.
    PlaceContainer(distAtStart, true);
    ShowBothHands();
    HideAllHighlights();
    if (NotefallAudio::instance) NotefallAudio::instance->StopAllNotes();
    if (slider) slider->SetValue(0);
    endTriggered_ = false;
}

void NotefallPlayer::ShowBothHands() {
    NotefallController* ctl = NotefallController::instance.Get();
    if (ctl) {
        for (auto& bar : ctl->listLeftHandNotes)
            if (bar) bar->SetActive(true);
        for (auto& bar : ctl->listRightHandNotes)
            if (bar) bar->SetActive(true);
    }
    HideAllHighlights();
}

void NotefallPlayer::HideAllHighlights() {
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl) return;
    for (NotefallKey* key : ctl->listAllKeys)
        if (key->keyProps) key->keyProps->ToggleHighlight(false);
}

void NotefallPlayer::ToggleDisplayRH(bool val) {
    ForEachBar(false, [val](NoteProperties& p) { p.ToggleMeshObject(val); });
    HideAllHighlights();
}

void NotefallPlayer::ToggleDisplayLH(bool val) {
    ForEachBar(true, [val](NoteProperties& p) { p.ToggleMeshObject(val); });
    HideAllHighlights();
}

void NotefallPlayer::ToggleSoundRH(bool val) {
    // The switch says whether sound is on and the bar stores whether it is muted, hence the
    // negation.
    ForEachBar(false, [val](NoteProperties& p) { p.muteNote = !val; });
}

void NotefallPlayer::ToggleSoundLH(bool val) {
    ForEachBar(true, [val](NoteProperties& p) { p.muteNote = !val; });
}

void NotefallPlayer::LoadSong(int id) {
    // The old bars and their onsets have to be gone before the loading task starts for the new
    // song.
    ClearNotefall();
    if (SongPartition::instance) SongPartition::instance->PlayedSongID = id;
    if (NotefallController* ctl = NotefallController::instance.Get()) ctl->StartTask(ctl->LoadSong());
}
