/*
 * Plays one song through the app's pages without a window, tapping buttons as a learner would, and
 * reports what the results popup shows. FlowJob::Run prepares the song, starts the app on a
 * HeadlessHost and goes from page to page while ok holds; the first failure skips the remaining
 * play but still lets the results be collected. Flow runs the frames, does the waits and taps, and
 * records the scenes passed. The library flow gets its song through PickFromLibrary, the others
 * from a song document loaded before the app starts. The status is 0 for success, 2 for a song
 * that cannot be played to its results and 1 for other failures.
 */
#include "app/jobs/FlowJob.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/content/JoystickConfigs.h"
#include "app/content/JoystickController.h"
#include "app/library/SongItemProperties.h"
#include "app/core/audio/SoundLibrary.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/jobs/HeadlessHost.h"
#include "app/jobs/PlayLimit.h"
#include "app/jobs/SongCheck.h"
#include "app/jobs/Screenshot.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongEntry.h"
#include "app/library/PlayfabManager.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/scenes/NoJoystickScene.h"
#include "app/scenes/RealPianoScene.h"
#include "app/scenes/SceneList.h"
#include "app/services/StoreSong.h"
#include "app/ui/ApplicationQuit.h"
#include "app/ui/NavigationController.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TerminalText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"

namespace {

constexpr double kFrame = 1.0 / 60;
// Differs from 0, which AutoplayLearner keeps for a lifted finger, and from 1, where its own
// numbering starts.
constexpr int kFlowFinger = 99;  // the learner's hand on the screen's buttons

// Keeps references to the host, the result and the error stream, so all three must outlive it.
class Flow {
public:
    Flow(HeadlessHost& host, FlowResult& result, std::ostream& err)
        : host_(host), rt_(host.runtime()), result_(result), err_(err), driver_(host.input(), kFlowFinger) {}

    // Runs frames until `done` holds, at most `seconds` of play and, for answers that come over
    // the network in real time (`network`), at least `seconds` of wall-clock time; false (with a
    // line on err) if it never did. `seconds` is at most a few hours (callers bound it).
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::string& what, bool network = true) {
        // Frames here are not tied to real time, so a network answer could still be on its way
        // when the frames of play are used up. With network false the limit is already reached and
        // the frame count alone bounds the wait.
        const auto wallLimit = std::chrono::steady_clock::now() +
                               std::chrono::duration<double>(network ? seconds : 0.0);
        // The loop goes on until both limits are used up: 30 seconds are 1800 frames, and if those
        // take 3 seconds to run, a network wait goes on stepping for 27 more. The count may then
        // fall below zero, which does no harm.
        for (long frames = static_cast<long>(std::ceil(seconds / kFrame));
             frames > 0 || std::chrono::steady_clock::now() < wallLimit; --frames) {
            // Tested before the quit and WAV checks, so a condition that already holds wins over
            // them, and it costs no frame.
            if (done()) return true;
            if (ApplicationQuit::Requested()) {
                err_ << "clavora: the app was asked to quit before " << what << "\n";
                return false;
            }
            if (host_.WavStopped()) {
                err_ << "clavora: the WAV file stopped being written before " << what << "\n";
                return false;
            }
            Step();
        }
        // The last Step may have met the condition after the loop's own test.
        if (done()) return true;
        err_ << "clavora: " << what << " did not happen within " << seconds << " s\n";
        return false;
    }

    // Waits for the scene but does not ask for it: a tap or NavigationController::LoadScene must
    // come first. It succeeds at once when the scene is already active.
    bool OpenScene(const std::string& name) {
        return RunUntil([&] { return rt_.ActiveScene().name() == name; }, 30, "the scene \"" + name + "\"");
    }

    // Taps a button of the page by its object's name, through the screen like a learner.
    bool Tap(const std::string& objectName) {
        // A missing object, an object without a Button and a click that fails all end in the same
        // message.
        engine::SceneObject* object = rt_.Find(objectName);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button || !driver_.Click(rt_, *button)) {
            err_ << "clavora: the button \"" << objectName << "\" cannot be tapped\n";
            return false;
        }
        // Records the scene right after the click, without waiting for the next Step.
        NoteScene();
        return true;
    }

    // For a button already at hand instead of looked up by name; null is reported like a failed
    // click. A scene change is recorded by the next Step.
    bool TapWidget(engine::Button* button, const std::string& what) {
        if (!button || !driver_.Click(rt_, *button)) {
            err_ << "clavora: the " << what << " cannot be tapped\n";
            return false;
        }
        return true;
    }

    // The hook comes last so that it sees the state this frame produced.
    void Step() {
        rt_.Frame(kFrame);
        NoteScene();
        if (hook_) hook_();
    }

    // There is one slot, so a new hook replaces the one before.
    void OnEachFrame(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    void NoteScene() {
        const std::string& name = rt_.ActiveScene().name();
        // Stores changes, not frames: A, A, B, A becomes A, B, A. The empty test guards back() on
        // the first call.
        if (result_.scenes.empty() || result_.scenes.back() != name) result_.scenes.push_back(name);
    }

    HeadlessHost& host_;
    engine::Runtime& rt_;
    FlowResult& result_;
    std::ostream& err_;
    engine::UiTestDriver driver_;
    std::function<void()> hook_;
};

std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : std::string(); }

// The percentage as a number; a text that is no finite number (a reachable score of 0 shows
// one) is null, and the text itself stays in "percentage_text".
nlohmann::ordered_json PercentageNumber(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Unread characters at the end also give null, so "87.5" becomes 87.5 but "87.5 %" does not
    // become a number. The empty test is needed because strtod leaves end at the start, which is
    // also the end of an empty text.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return nullptr;
    return v;
}

bool WriteReport(const FlowRequest& request, const FlowResult& r, const std::string& songId, std::ostream& err) {
    // The ordered type writes the keys in the order they are set here; the plain json type would
    // sort them.
    nlohmann::ordered_json j;
    j["flow"] = request.flow;
    j["song"] = songId;
    if (request.flow == "training") j["difficulty"] = request.difficulty;
    if (!request.autoplay.empty()) j["autoplay"] = request.autoplay;
    j["scenes"] = r.scenes;
    j["song_seconds"] = r.songSeconds;
    j["notes_start_after_s"] = r.notesStartAfter;
    j["results_shown"] = r.resultsShown;
    j["score"] = r.score;
    j["total"] = r.total;
    j["percentage"] = PercentageNumber(r.percentage);
    j["percentage_text"] = r.percentage;
    j["stars"] = r.stars;
    j["score_text"] = r.scoreText;
    j["credited"] = r.credited;
    if (request.flow == "training") j["avg_speed"] = r.avgSpeed;
    j["events"] = r.events;
    // Write answers with the text of the problem, and an empty text means success.
    const std::string problem = engine::AtomicFile::Write(request.report, j.dump(2) + "\n");
    if (problem.empty()) return true;
    err << "clavora: cannot write the report: " << engine::TerminalText::Escape(problem) << "\n";
    return false;
}

// The song library's row for a category is on the dashboard page of that menu entry.
std::string MenuEntryFor(const std::string& category) {
    if (category == "intro") return "Menu: Welcome";
    if (category == "classical") return "Menu: Classics";
    if (category == "reclassical") return "Menu: Reclassics";
    if (category == "pop") return "Menu: Pop";
    if (category == "training") return "Menu: Training";
    if (category == "children") return "Menu: Children";
    // An unknown category gives an empty name, and the caller then taps no menu entry.
    return {};
}

// As the song library does when a song is started: the song events sender learns the song.
void TellStoreSong(const Joystick::PianoSong& entry) {
    StoreSong::actionLink = entry.action_link;
    StoreSong::songName = entry.title;
    StoreSong::songArtist = entry.artist;
    StoreSong::category = entry.category_id;
    StoreSong::youtubeUrl = entry.youtube_link;
}

// In the library: taps the song's item on its dashboard page (the first song without a pick)
// and waits for its notes to arrive and the pre-calibration page to open.
bool PickFromLibrary(Flow& flow, engine::Runtime& rt, const std::string& pick, std::string& songId,
                     std::ostream& err) {
    // The song list arrives, then the page the learner left last (or the first tutorial) opens;
    // a list that cannot be had opens the no-connection page instead.
    const auto noConnection = [&] { return rt.ActiveScene().name() == scenes::kNoJoystickScene; };
    // Either outcome ends the wait, so the one that came is sorted out just below. Past that test
    // the instance exists and the list has at least one song, which begin() further down relies
    // on.
    if (!flow.RunUntil([&] { return noConnection() || (JoystickController::instance &&
                                                       !JoystickController::instance->songsModel.data.songs.empty()); },
                       60, "the song list"))
        return false;
    if (noConnection()) {
        err << "clavora: the song list cannot be loaded (the app shows \"" << scenes::kNoJoystickScene << "\")\n";
        return false;
    }
    if (!flow.RunUntil([&] { return rt.ActiveScene().name() != scenes::kStartupScene; }, 30, "the first page"))
        return false;
    // The first page may be another one, so the dashboard is asked for when it is not already
    // open.
    if (rt.ActiveScene().name() != "DASHBOARD") NavigationController::LoadScene("dashboard");
    if (!flow.OpenScene("DASHBOARD")) return false;
    const auto& songs = JoystickController::instance->songsModel.data.songs;
    // chosen points into the controller's list and is read again after more frames have run, so
    // the list must stay unchanged until the category has been looked up.
    const auto chosen = pick.empty() ? songs.begin()
                                     : std::find_if(songs.begin(), songs.end(),
                                                    [&](const Joystick::PianoSong& s) { return s.id == pick; });
    if (chosen == songs.end()) {
        err << "clavora: the song list has no song \"" << pick << "\"\n";
        return false;
    }
    songId = chosen->id;
    SongItemProperties* item = nullptr;
    if (!flow.RunUntil([&] {
            // There is no early exit, so if several items carry the id the last one found is used.
            for (SongItemProperties* p : rt.FindObjectsOfType<SongItemProperties>())
                if (p->songId == songId) item = p;
            return item != nullptr;
        }, 10, "the song's item on the dashboard"))
        return false;
    const std::string menu = MenuEntryFor(chosen->category_id);
    // No menu tap is made for the welcome page or for a category without an entry.
    if (!menu.empty() && menu != "Menu: Welcome") {
        if (!flow.Tap(menu)) return false;
        // 60 frames are one second of play. The item's button is tapped after that, when it has
        // reached its place.
        for (int i = 0; i < 60; ++i) flow.Step();  // the page slides in
    }
    if (!flow.TapWidget(item->nextSceneBtn.Get(), "play button of \"" + songId + "\"")) return false;
    return flow.OpenScene("Pre-Calibration");
}

}  // namespace

// The early returns leave before any summary or report is written and do not touch resultOut.
int FlowJob::Run(const FlowRequest& request, std::ostream& out, std::ostream& err, FlowResult* resultOut) {
    const bool training = request.flow == "training";
    const bool library = request.flow == "library";
    std::string songId;
    Joystick::PianoSong entry;
    // A song that cannot be used is refused here, before a host or a WAV file is set up.
    if (!library) {
        net::JsonNode document;
        songId = SongDocumentFile::LoadAsCurrentSong(request.song, err, &document);
        if (songId.empty()) return 2;
        if (!SongCheck::PrepareCurrentSong(songId, document, "the play cannot reach its results", err)) return 2;
        entry = SongEntry::ForDocument(songId, document);
        JoystickConfigs::SetPlaySettings(entry);
    }
    // Both are shared by the whole process. Credits left from an earlier run would end the wait
    // for the results at once, and an old quit request would fail the first wait.
    PlayfabManager::ClearCredits();
    ApplicationQuit::Clear();

    FlowResult result;
    int status = 0;
    {
        // The inner block ends the host's life before the summary and the report, so what they
        // need is copied into result inside it.
        HeadlessHost host({request.sampleRate, request.wav}, err);
        if (!host.Ok()) return 1;
        engine::Runtime& rt = host.runtime();
        Flow flow(host, result, err);

        scenes::SceneListSettings settings;
        // The full piano sounds are used just when a WAV file is to be written.
        settings.screenPiano.pianoSounds = request.wav.empty() ? SongEntry::QuickTones(request.sampleRate)
                                                               : SoundLibrary::PianoSounds(request.sampleRate);
        // The library flow starts as the app does: the song list first.
        if (library) settings.startup.firstPage.clear();
        scenes::StartApp(rt, settings);

        // The learner picks the song.
        bool ok;
        if (library) {
            ok = PickFromLibrary(flow, rt, request.pick, songId, err);
            if (ok) entry = GameManager::Instance()->CurrentSelectedSong;
        } else {
            ok = flow.OpenScene("DASHBOARD");
            if (ok) {
                // The song is set before the next page is loaded, in place of the tap that chooses
                // it in the library flow.
                GameManager::Instance()->CurrentSelectedSong = entry;
                TellStoreSong(entry);
                NavigationController::LoadScene("precalibration");
                ok = flow.OpenScene("Pre-Calibration");
            }
        }
        // The page of how to play: the on-screen piano, or the training style and the start.
        if (ok && training) ok = flow.Tap(request.difficulty == "medium" ? "Style: Medium" : "Style: Easy");
        if (ok) ok = flow.Tap(training ? "Link: Real piano" : "Link: On-screen piano");
        if (ok) ok = flow.OpenScene(training ? scenes::kRealPianoTrainingScene : scenes::kScreenPianoScene);
        // The scene's start-up sequence reads the song, one step a frame.
        if (ok) ok = flow.RunUntil([] { return NotefallPlayer::instance && UI_PopUpScreenManager::Instance() &&
                                               UI_PopUpScreenManager::Instance()->_startBtn; },
                                   5, "the play scene's start");
        for (int i = 0; i < 12 && ok; ++i) flow.Step();

        AutoplayLearner* learner = nullptr;
        // The learner is added before the start button is tapped, so it is there when the first
        // notes come.
        if (ok && !training && !request.autoplay.empty()) {
            learner = &rt.CreateObject("Learner").AddComponent<AutoplayLearner>();
            (void)AutoplayLearner::ParseMode(request.autoplay, learner->mode);  // checked by the command line
        }

        double startedAt = 0;
        // Starts as true when no screenshot is wanted, which turns off both places that take one.
        bool shot = request.screenshot.empty();
        if (ok) {
            engine::Ref<NotefallPlayer> player = NotefallPlayer::instance;
            UI_PopUpScreenManager* popup = UI_PopUpScreenManager::Instance();
            ok = flow.TapWidget(popup->_startBtn.Get(), "start button");
            startedAt = engine::Time::time;
            // player is captured by copy because it ends with this if block while the hook runs
            // on. The rest is captured by reference and lives until the host's block ends, past
            // the last Step.
            flow.OnEachFrame([&, player] {
                // A negative value means not yet playing, so just the first playing frame is
                // recorded, as seconds since the tap on start.
                if (result.notesStartAfter < 0 && player && player->isPlaying)
                    result.notesStartAfter = engine::Time::time - startedAt;
                // With screenshotAt at 5 and a start at 12.0, the picture is taken on the first
                // frame at 17.0 or later. A negative time leaves it to the results popup.
                if (!shot && request.screenshotAt >= 0 && engine::Time::time - startedAt >= request.screenshotAt) {
                    // Set before writing, so a failed write is reported once and not tried again
                    // on each frame.
                    shot = true;
                    if (!WriteScreenshot(rt, request.screenshot, err)) status = 1;
                }
            });
        }
        // The results popup credits the score as its last step; a training play may slow down
        // to the slowest speed its adaptation allows on the way.
        if (ok) {
            NotefallController* ctl = NotefallController::instance.Get();
            const double noteEnd = ctl ? SongCheck::Of(ctl->MidiPartition).endSeconds : 0;
            // The slowest training speed makes the limit long enough for a play that slows down
            // all the way; without a player the limit carries an error instead.
            const PlayLimit limit = NotefallPlayer::instance
                                        ? PlayLimit::Of(*NotefallPlayer::instance, noteEnd, training ? TrainingMode::kSlowestSpeed : 1.0, kFrame)
                                        : PlayLimit{0, 0, "the play scene has no player"};
            if (!limit.ok()) {
                err << "clavora: " << songId << ": the play cannot reach its results: " << limit.error << "\n";
                ok = false;
                // Set here so that the general failure status further down does not replace it.
                status = 2;
            } else {
                // The results come from play time alone, so wall-clock time is left out; 30
                // seconds are added for the steps after the song.
                ok = flow.RunUntil([] { return !PlayfabManager::Credits().empty(); }, limit.seconds + 30, "the results",
                                   false);
            }
        }
        if (ok) {
            result.resultsShown = true;
            // What the learner sees on the results popup.
            for (int i = 0; i < 30; ++i) flow.Step();
        }
        // Read after a failed play too, and while the host still exists. Without a popup the
        // fields keep their initial values.
        if (UI_PopUpScreenManager* popup = UI_PopUpScreenManager::Instance()) {
            result.percentage = TextOf(popup->_progressBarPercentageTxt);
            result.stars = popup->_totalStartsAchieve;
            result.scoreText = TextOf(popup->_scoreTxt);
            result.score = popup->currentAbsoluteScore;
            result.total = popup->currentTotalScore;
        }
        if (RealPiano_ScoreManager* avg = RealPiano_ScoreManager::instance.Get()) result.avgSpeed = avg->avgSpeed;
        if (NotefallPlayer* player = NotefallPlayer::instance.Get()) result.songSeconds = player->mSongTime;
        result.credited = static_cast<long>(PlayfabManager::CreditedTotal());
        // Covers a screenshot without a time and a play that ended before its time came.
        if (!shot && ok) {
            if (!WriteScreenshot(rt, request.screenshot, err)) status = 1;
        }
        for (const auto& e : host.analytics().Events()) result.events.push_back(e.name);
        if (!ok && status == 0) status = 1;
        // The WAV file is closed after a failed play as well, and a failure here gives status 1
        // even where it was 2.
        if (!host.CloseWav(err)) status = 1;
    }

    out << request.flow << " flow of " << songId << ": " << (result.resultsShown ? "results shown" : "no results")
        << ", " << result.percentage << " %, " << result.stars << " stars, score " << result.scoreText << ", "
        << result.credited << " credited";
    if (training) out << ", average speed " << result.avgSpeed;
    out << "\n";
    // The report is also written for a play that failed, with results_shown telling the two apart.
    if (!request.report.empty() && !WriteReport(request, result, songId, err)) status = 1;
    if (resultOut) *resultOut = result;
    return status;
}
