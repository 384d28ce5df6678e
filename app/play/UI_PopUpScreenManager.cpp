/*
 * Runs the popup shown before a song and the results shown after it. Initialize copies the
 * selected song, and that copy feeds the titles, covers and events. At the song's end Setup picks
 * a score and a reachable score by scene, then starts ResultsBar, which animates the percentage
 * and stars, credits the score and sends the closing event. One flag ties this together: Setup
 * sets it and only the start button clears it, so a play has to begin there for its results to
 * count.
 */
#include "app/play/UI_PopUpScreenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/content/ProjectConstants.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/library/PlayfabManager.h"
#include "app/play/RealPianoKeys.h"
#include "app/play/FeedbackManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/services/AmplitudeController.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "sdk/device/ScreenshotService.h"
#include "sdk/device/ShareService.h"

namespace {

// Compared letter for letter with the active scene's name to choose the scoring, so renaming a
// scene means changing these too.
constexpr const char* kScreenPianoScene = "ScreenPiano";
constexpr const char* kRealPianoScene = "Calibration + Notefall";
constexpr const char* kTrainingScene = "Calibration + Notefall Training";

// Prints up to six significant digits without trailing zeros: 87.5 reads "87.5" and 66.66667 reads
// "66.6667".
std::string FloatText(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// An unbound label is skipped, so a scene may leave out those it does not show.
void SetText(const engine::Ref<engine::Text>& label, std::string value) {
    if (label) label->text = std::move(value);
}

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

}  // namespace

// Upper bounds belong to the lower band: 30 gives 1 star, 31 gives 2, 91 gives 5. Even 0 gives 1,
// so a result without stars has to go through reset() instead.
int UI_PopUpScreenManager::StarBand(int percentage) {
    if (percentage <= 30) return 1;
    if (percentage <= 50) return 2;
    if (percentage <= 70) return 3;
    if (percentage <= 90) return 4;
    return 5;
}

std::string UI_PopUpScreenManager::SongTimeText(double seconds) {
    // Must come before the cast below, since converting NaN, infinity or a huge value to an
    // integer is undefined. Unusable lengths read "0:00 min".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    seconds = std::min(seconds, 6e10);  // no song is that long; keeps the text short
    // Whole seconds (halves to even), shown as minutes and two-digit seconds.
    const auto total = static_cast<long long>(std::nearbyint(seconds));
    char buf[48];
    // Splitting the already rounded total keeps the seconds below 60: 59.6 s becomes 60 and reads
    // "1:00 min", not "0:60 min".
    std::snprintf(buf, sizeof buf, "%lld:%02lld min", total / 60, total % 60);
    return buf;
}

engine::Ref<engine::Image>& UI_PopUpScreenManager::Star(int number) {
    switch (number) {
        case 1:
            return _star1;
        case 2:
            return _star2;
        case 3:
            return _star3;
        case 4:
            return _star4;
        default:
            return _star5;
    }
}

// Binding the same button again replaces the earlier handler, so one click never runs it twice.
// The id returned by AddListener is stored because removal needs it.
void UI_PopUpScreenManager::Listen(const engine::Ref<engine::Button>& button,
                                   std::function<void()> handler) {
    if (!button) return;
    // Only this popup's own earlier handlers go; what the scene bound to the button stays.
    std::erase_if(listeners_, [&](const auto& entry) {
        if (entry.first.Get() != button.Get()) return false;
        button->onClick.RemoveListener(entry.second);
        return true;
    });
    listeners_.emplace_back(button, button->onClick.AddListener(std::move(handler)));
}

void UI_PopUpScreenManager::Start() {
    Listen(_startBtn, [this] { handleStartBtnClick(); });
    Listen(_shareBtn, [this] { handleShareBtnClick(); });
    Listen(_replayBtn, [this] { handleReplayBtnClick(); });
    Listen(_playNextBtn, [this] { handlePlayNextBtnClick(); });
    Listen(_mainMenuBtn, [this] { handleMainMenuBtnClick(); });
    Initialize();
    // Set last, so an OnEnable that comes before Start does nothing; later ones refresh the song.
    _isInitialize = true;
}

void UI_PopUpScreenManager::OnEnable() {
    if (_isInitialize) Initialize();
}

void UI_PopUpScreenManager::Initialize() {
    // Without a GameManager the song copied earlier stays in use.
    if (GameManager* gm = GameManager::Instance()) currentSong = gm->CurrentSelectedSong;
    if (songLogoStart) songLogoStart->sprite = currentSong.CoverSprite;
    SetText(_songNameStartTxt, currentSong.title);
    SetText(_songArtistStartTxt, currentSong.artist);
}

void UI_PopUpScreenManager::SetSongTime() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // Read from the GameManager, not from currentSong, so a length filled in after Initialize is
    // still shown.
    shownSongTime = gm->CurrentSelectedSong.timeTotal;
    SetText(_timeStartTxt, SongTimeText(shownSongTime));
}

void UI_PopUpScreenManager::ShowSongDetailsAtTop(bool state) {
    engine::Log::Info("Song Popup opening");
    if (StartSongListContainer) StartSongListContainer->SetActive(state);
}

void UI_PopUpScreenManager::handlePlayPauseClick() {
    _isPlayPasue = !_isPlayPasue;
    ShowSongDetailsAtTop(_isPlayPasue);
}

// Also zeroes the star count that events report. It leaves the once-per-play flag alone, so
// calling it does not allow a second results run.
void UI_PopUpScreenManager::reset() {
    if (_progressBarImg) _progressBarImg->fillAmount = 0;
    SetText(_scoreTxt, "0");
    SetText(_progressBarPercentageTxt, "0");
    for (int star = 1; star <= 5; ++star) SetShown(Star(star), false);
    _totalStartsAchieve = 0;
}

void UI_PopUpScreenManager::Setup() {
    ++resultsOpened;
    // The end of a song can reach here from the clock and from the speed sampler, and a play
    // restarted after its end ends again: the results (and their credit) count once per play.
    if (resultsRunThisPlay_) {
        engine::Log::Info("Results already shown for this play");
        return;
    }
    // Set before the task starts, so a second call is turned away even while the bar is still
    // filling.
    resultsRunThisPlay_ = true;
    if (resultsPopup) resultsPopup->SetActive(true);
    if (songLogo) songLogo->sprite = currentSong.CoverSprite;
    SetText(_songNameTxt, currentSong.title);
    SetText(_songArtistTxt, currentSong.artist);
    engine::Log::Info("Calling function CalculateAbsoluteScore 1");

    GameManager* gm = GameManager::Instance();
    const double seconds = gm ? gm->CurrentSelectedSong.timeTotal : currentSong.timeTotal;
    const float minutes = static_cast<float>(seconds / 60.0);
    const std::string& scene = engine::Runtime::Current().ActiveScene().name();
    float score = 0;
    float reachable = 0;
    const bool realPiano = scene == kRealPianoScene || scene == kTrainingScene;
    // Stays null outside the two real-piano scenes, so the listened scoring cannot apply there.
    const RealPianoKeys* heard = realPiano ? RealPianoKeys::instance.Get() : nullptr;
    ScreenPiano_ScoreManager* played = ScreenPiano_ScoreManager::Instance.Get();
    const bool listened = heard && heard->Listened() && played;
    if (listened) {
        // What the keyboard played, scored by the on-screen piano's rules.
        score = played->CurrentScore;
        reachable = played->TotalScore;
        engine::Log::Info("score check listened: " + FloatText(score));
    } else if (scene == kRealPianoScene) {
        const float speed = NotefallPlayer::instance ? NotefallPlayer::instance->speed : 0.0f;
        // Length cancels out of the percentage, which depends on speed alone: 3 minutes at speed 1
        // earn 270 of 300, or 90 %; at speed 0.5 they earn 135, or 45 %.
        score = speed * 0.9f * 100 * minutes;
        reachable = minutes * 100;
        engine::Log::Info("score check calib");
    } else if (scene == kTrainingScene) {
        const float speed =
            RealPiano_ScoreManager::instance ? RealPiano_ScoreManager::instance->avgSpeed : 0.0f;
        score = speed * 0.9f * 100 * minutes;
        reachable = minutes * 100;
        engine::Log::Info("score check training: " + FloatText(score));
    } else if (played) {
        score = played->CurrentScore;
        reachable = played->TotalScore;
    }
    if (!realPiano)
        SetText(_listeningTxt, "");
    else if (!listened)
        SetText(_listeningTxt, RealPianoKeys::kNotListenedText);
    else
        SetText(_listeningTxt, score > 0 ? "" : RealPianoKeys::kNothingHeardText);
    // The uncapped score for now; ResultsBar overwrites it with the capped one.
    currentAbsoluteScore = score;
    currentTotalScore = reachable;
    // Nothing reachable (or no usable number) reads 0 %, not "nan" or "inf"; nothing earned
    // reads 0 % too.
    const float percentage = score / reachable * 100;
    SetText(_progressBarPercentageTxt, reachable > 0 && percentage > 0 && std::isfinite(percentage)
                                           ? FloatText(percentage)
                                           : "0");
    StartTask(ResultsBar(score, reachable), "ResultsBar");
    if (FeedbackManager* feedback = FeedbackManager::instance.Get()) feedback->ShowRequestOnResults();
}

engine::Task UI_PopUpScreenManager::ResultsBar(float score, float reachable) {
    // Sent before the bar changes anything, so it carries the unrounded percentage from Setup with
    // the stars and score text as they stood before. The event at the end carries the final
    // values.
    SendAmpEvent("Song Finished PopUp_2");
    co_await engine::Seconds(0.1);
    if (optionMenu) optionMenu->SetActive(false);
    // Written as !(x > 0) so that NaN is caught too; infinity would pass that test and needs the
    // isfinite checks.
    if (!(score > 0) || !(reachable > 0) || !std::isfinite(score) || !std::isfinite(reachable)) {
        // Nothing earned (or nothing that could have been): an empty popup and a credit of 0.
        score = 0;
        reset();
    } else {
        // Faster than normal on the real piano passes the reachable score.
        score = std::min(score, reachable);
        // Between 0 and 1 after the cap, and the point where the bar stops.
        const float v = score / reachable;
        for (int star = 1; star <= 5; ++star) SetShown(Star(star), false);
        _totalStartsAchieve = 0;
        // Counted in 32-bit floats on purpose: 0.01f steps land the bands' first values
        // (31, 51, 71, 91) and 100 exactly, where doubles stop one step short.
        float i = 0;
        co_await engine::Seconds(0.02);
        for (;;) {
            if (_progressBarImg) _progressBarImg->fillAmount = i;
            const float scaled = i * 100.0f;
            // The label follows the steps, not the exact share: for v = 0.455 the last step drawn
            // is 0.45, so it ends on "45" with 2 stars, though Setup first wrote 45.5.
            const int p = ScreenPiano_ScoreManager::RoundHalfEven(scaled);
            SetText(_progressBarPercentageTxt, std::to_string(p));
            const int band = StarBand(p);
            // Stars are only switched on here. The lower ones stay lit because the count passes
            // through each band on its way up, so a step wider than a band would leave gaps.
            SetShown(Star(band), true);
            _totalStartsAchieve = band;
            i += 0.01f;
            // Tested after drawing, so even a tiny score shows the 0 step and one star.
            if (!(v >= i)) break;
            co_await engine::Seconds(0.02);
        }
    }
    currentAbsoluteScore = score;
    // Taken from the capped score: 405 earned of 300 reachable credits 300.
    const int credit = ScreenPiano_ScoreManager::RoundHalfEven(score);
    SetText(_scoreTxt, std::to_string(credit));
    // Credited only once the bar has finished, about 2.1 s after the start for a full score.
    PlayfabManager::AddClavoraDollar(credit);
    SendAmpEvent("Song Finished PopUp");
}

void UI_PopUpScreenManager::SendAmpEvent(const std::string& eventName) const {
    GameManager* gm = GameManager::Instance();
    sdk::EventProperties p;
    p.Set("artist", currentSong.artist);
    p.Set("event_type", eventName);
    p.Set("genre", currentSong.category_id);
    p.Set("name", currentSong.title);
    p.Set("song_id", currentSong.id);
    p.Set("youtube_link", currentSong.youtube_link);
    // Accuracy and score are read back from the labels, so an event reports what the popup shows
    // at that moment, or an empty text where a label is unbound.
    p.Set("percentage_accuracy_earned",
          _progressBarPercentageTxt ? _progressBarPercentageTxt->text : std::string());
    p.Set("stars_earned", _totalStartsAchieve);
    p.Set("score_earned", _scoreTxt ? _scoreTxt->text : std::string());
    p.Set("game_mode", std::string(ToString(gm ? gm->gameMode : GameMode::Idle)));
    AmplitudeController::SendAmpEvent(eventName, p);
}

void UI_PopUpScreenManager::handleStartBtnClick() {
    // A real piano that is heard is scored as the on-screen piano: from zero at each start.
    RealPianoKeys* heard = RealPianoKeys::instance.Get();
    if (heard) heard->NewPlay();
    // The score manager is cleared here because Setup reads its totals at the end; points left
    // from an earlier play would be counted again.
    if (engine::Runtime::Current().ActiveScene().name() == kScreenPianoScene || heard) {
        if (ScreenPiano_ScoreManager::Instance) ScreenPiano_ScoreManager::Instance->Clear();
        reset();
    }
    if (StartSongListContainer) StartSongListContainer->SetActive(false);
    resultsRunThisPlay_ = false;  // a new play earns its own results
}

void UI_PopUpScreenManager::handleShareBtnClick() {
    const sdk::ScreenshotResult shot = sdk::ScreenshotService::Current().Capture(
        engine::DataDirectory::CacheDir() / kShareFileName);
    if (shot.Ok()) {
        const sdk::ShareResult shared = sdk::ShareService::Current().Share(
            {shot.file, ProjectConstants::APP_SHARE_TITLE, ProjectConstants::CAN_YOU_BEAT_MY_SCORE,
             ProjectConstants::CAN_YOU_BEAT_MY_SCORE, ProjectConstants::APP_SHARE_URL});
        if (!shared.Ok()) engine::Log::Warning("Score not shared: " + shared.error);
    }
    // Records the click itself, so it is sent even when the capture or the sharing failed.
    SendAmpEvent("Share Button Clicked");
}

void UI_PopUpScreenManager::handleReplayBtnClick() {
    // Only hides the popup. The results stay locked until the start button is clicked, so a
    // Setup() before that is ignored.
    if (resultsPopup) resultsPopup->SetActive(false);
    SendAmpEvent("Replay song Button Click");
}

// Adds only the event; handlers the scene bound to this button are kept by Listen.
void UI_PopUpScreenManager::handlePlayNextBtnClick() { SendAmpEvent("PlayNext Button Click"); }

void UI_PopUpScreenManager::handleMainMenuBtnClick() { SendAmpEvent("MainMenu Button Click"); }
