/*
 * Plays one song in the on-screen piano scene on a simulated clock and measures how far each
 * note's sound starts from its due time. The song document is loaded and filtered first, then a
 * host and a scene are built around it, and frames run until the song ends, the frame limit is
 * reached or the WAV writer stops. During play a mixer observer fills `onset`, indexed like the
 * controller's partition, which is afterwards compared with the due times computed from the
 * document. Summary and report are written once the host is gone.
 */
#include "app/jobs/PlayJob.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/audio/SoundLibrary.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/core/batches/GridTransition.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/jobs/HeadlessHost.h"
#include "app/jobs/PlayLimit.h"
#include "app/jobs/SongCheck.h"
#include "app/jobs/SongEntry.h"
#include "app/jobs/Screenshot.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TerminalText.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// When each note is due, in seconds after play starts, from the song document: its start in
// song units over its tempo, after the lead-in (the container starts `distAtStart` scene units
// away, `stretchFactor` song units each), all divided by the speed. -1 for a note without time.
std::vector<double> DueTimes(const net::JsonNode& document, double stretchFactor, double distAtStart, double speed) {
    const net::JsonNode items = document["data"]["Items"];
    // The clamp keeps a negative count from becoming a huge size; notes start as -1, meaning no
    // due time.
    std::vector<double> due(static_cast<size_t>(std::max(0, items.Count())), -1);
    for (int i = 0; i < items.Count(); ++i) {
        const double start = items[i]["StartTime"].AsDouble();
        const double tempo = items[i]["Tempo"].AsDouble();
        // With a lead-in of 10 scene units, stretch factor 2, start 40, tempo 20 and speed 0.5
        // this is (10 * 2 + 40) / 20 / 0.5 = 6 seconds.
        const double t = (distAtStart * stretchFactor + start) / tempo / speed;
        // The division has already run by now, so a zero tempo or speed may have given infinity or
        // NaN; such a result is dropped and the -1 stays.
        if (tempo > 0 && speed > 0 && stretchFactor > 0 && std::isfinite(t)) due[static_cast<size_t>(i)] = t;
    }
    return due;
}

}  // namespace

// The early returns (unusable song, WAV file that cannot be opened) print no summary, write no
// report and leave `resultOut` untouched. Later failures only set `status`, so the numbers
// gathered so far still come out.
int PlayJob::Run(const PlayRequest& request, std::ostream& out, std::ostream& err, PlayResult* resultOut) {
    net::JsonNode document;
    const std::string songId = SongDocumentFile::LoadAsCurrentSong(request.song, err, &document);
    if (songId.empty()) return 2;
    // This may remove notes from `document`, so it has to run before the song entry and the due
    // times are derived from it.
    if (!SongCheck::PrepareCurrentSong(songId, document, "nothing to play", err)) return 2;
    Joystick::PianoSong entry = SongEntry::ForDocument(songId, document);
    JoystickConfigs::SetPlaySettings(entry);

    PlayResult result;
    int status = 0;
    {
        // The enclosing block limits the host's life: its runtime and global pointers are gone
        // before the summary and the report are written.
        HeadlessHost host({request.sampleRate, request.wav}, err);
        if (!host.Ok()) return 1;
        engine::Runtime& rt = host.runtime();

        auto& session = rt.CreateObject("Session");
        auto& gm = session.AddComponent<GameManager>();
        gm.gameMode = GameMode::ScreenPiano;
        gm.style = Style::Performance;
        // The song and mode are set before the first frame runs and before the scene loads.
        gm.CurrentSelectedSong = entry;
        session.AddComponent<PreferencesManager>();
        rt.Frame(0);  // the long-lived managers start (the learner's record is loaded)

        scenes::ScreenPianoSettings settings;
        // The `||` binds tighter than the `?`: quick tones are used when asked for, and also when
        // there is no WAV file, since nobody would hear the samples.
        settings.pianoSounds = request.synthesizedSounds || request.wav.empty() ? SongEntry::QuickTones(request.sampleRate)
                                                                                : SoundLibrary::PianoSounds(request.sampleRate);
        scenes::RegisterScreenPiano(rt, settings);
        rt.LoadScene(scenes::kScreenPianoScene);
        // The start-up sequence takes one frame a step.
        for (int i = 0; i < 12; ++i) rt.Frame(kFrame);

        // Taken only after the start-up frames; a scene that failed to start leaves at least one
        // of these empty, which is checked before they are used.
        NotefallController* ctl = NotefallController::instance.Get();
        NotefallPlayer* player = NotefallPlayer::instance.Get();
        NotefallAudio* notes = NotefallAudio::instance.Get();  // the scene started when it exists
        AutoplayLearner* learner = nullptr;
        if (!request.autoplay.empty()) {
            learner = &rt.CreateObject("Learner").AddComponent<AutoplayLearner>();
            (void)AutoplayLearner::ParseMode(request.autoplay, learner->mode);  // checked by the command line
            // One more frame before play is prepared, so the learner has been through a frame by
            // the time the song starts.
            rt.Frame(kFrame);
        }
        if (!ctl || !player || !notes) {
            err << "clavora: the play scene did not start\n";
            status = 1;
        } else {
            const auto& partition = ctl->MidiPartition;
            result.notes = static_cast<int>(partition.size());
            std::vector<double> due =
                DueTimes(document, entry.stretch_factor, player->distAtStart, request.speed);
            // `due` was sized from the document and `onset` follows the partition; equal lengths
            // let the comparison below index both with the same i.
            due.resize(partition.size(), -1);
            std::vector<double> onset(partition.size(), -1);
            player->SetTempo(static_cast<float>(request.speed));
            player->ResetNotefall();
            // As the start button of the song popup does: the score starts from nothing.
            if (ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get()) score->Clear();
            // The intro zoom ends when play starts.
            if (GridTransition* view = GridTransition::instance.Get()) view->isIntro = false;
            // Play starts at the moment of the latest physics step: the next one moves the bars.
            const double t0 = engine::Time::unscaledTime - (engine::Time::time - engine::Time::fixedTime);
            // A bar's note is heard where the mixer actually starts its voice (each bar's start
            // carries the bar's index + 1); the rendered frame is placed on the simulated clock.
            engine::AudioMixer& mixer = engine::AudioSystem::Mixer();
            // These three values tie the mixer's frame counter to the simulated clock. They are
            // read together, before play starts, so they describe the same moment.
            const double renderedAt0 = engine::AudioSystem::RenderedUntil();
            const uint64_t frame0 = mixer.RenderedFrames();
            const double rate = mixer.SampleRate();
            mixer.SetStartObserver([&](engine::AudioMixer::VoiceId, uint64_t frame, uint32_t tag) {
                // Tag 0 belongs to no bar, and a tag past the end has no slot. A bar that already
                // has an onset keeps its first one, so a repeated start does not move it.
                if (tag == 0 || tag > onset.size() || onset[tag - 1] >= 0) return;
                // For example, with renderedAt0 2.0, frame0 96000, rate 48000 and t0 1.9, a voice
                // starting at frame 120000 gives 2.0 + 24000 / 48000 - 1.9 = 0.6 seconds after
                // play starts.
                onset[tag - 1] = renderedAt0 + (static_cast<double>(frame) - static_cast<double>(frame0)) / rate - t0;
            });
            player->StartPlay();
            // The speed stays fixed here, so the requested speed is also the slowest one the limit
            // has to allow for.
            const PlayLimit limit = PlayLimit::Of(*player, SongCheck::Of(partition).endSeconds, request.speed, kFrame);
            if (!limit.ok()) {
                err << "clavora: " << songId << ": " << limit.error << "\n";
                status = 2;
            }
            // With no picture asked for, it counts as taken from the outset.
            bool shot = request.screenshot.empty();
            // An unusable limit skips the loop altogether. The frame limit keeps a song that never
            // reports its end from running forever.
            while (limit.ok() && !player->IsSongReachedEnd && result.frames < limit.frames && !host.WavStopped()) {
                rt.Frame(kFrame);
                ++result.frames;
                // The first frame at or past the requested time is used, so the picture can be up
                // to about a frame late.
                if (!shot && engine::Time::time - t0 >= request.screenshotAt) {
                    shot = true;
                    // A failed picture changes the exit status but does not interrupt the play or
                    // its measurements.
                    if (!WriteScreenshot(rt, request.screenshot, err)) status = 1;
                }
            }
            // Let the last notes ring out into the file (and the last scheduled starts render).
            for (int i = 0; i < (request.wav.empty() ? 2 : 120) && !host.WavStopped(); ++i) rt.Frame(kFrame);
            // The observer holds `onset` and other locals by reference, so it must be detached
            // before this block ends; it stays on through the extra frames to catch late starts.
            mixer.SetStartObserver(nullptr);
            std::vector<double> errors;
            for (size_t i = 0; i < onset.size(); ++i) {
                // Still -1: the bar's voice was not seen to start, so it counts neither as sounded
                // nor in the errors.
                if (onset[i] < 0) continue;
                ++result.sounded;
                if (result.firstSound < 0 || onset[i] < result.firstSound) result.firstSound = onset[i];
                result.lastSound = std::max(result.lastSound, onset[i]);
                if (due[i] >= 0) errors.push_back(std::fabs(onset[i] - due[i]) * 1000);
            }
            std::sort(errors.begin(), errors.end());
            if (!errors.empty()) {
                result.maxOnsetErrorMs = errors.back();
                // With 200 errors this reads index 198, the second largest; with a single error it
                // reads index 0.
                result.p99OnsetErrorMs = errors[std::min(errors.size() - 1, errors.size() * 99 / 100)];
            }
            result.ended = player->IsSongReachedEnd;
            if (ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get()) {
                result.score = score->CurrentScore;
                result.total = score->TotalScore;
                // A total of 0 would make the division meaningless, so accuracy is then 0.
                result.accuracy = score->TotalScore > 0 ? score->CurrentScore / score->TotalScore : 0.0f;
            }
            if (learner) result.presses = learner->presses;
            result.songSeconds = player->mSongTime;
            // A bad limit has been reported above, and a stopped WAV writer cuts the play short
            // itself, so neither is blamed on the song.
            if (!result.ended && limit.ok() && !host.WavStopped()) {
                err << "clavora: the song did not reach its end within " << limit.frames << " frames\n";
                status = 1;
            }
        }
        // Comes after the last rendered frame, because anything rendered later would miss the
        // file.
        if (!host.CloseWav(err)) status = 1;
    }

    out << "played " << songId << ": " << result.sounded << " of " << result.notes << " notes sounded, "
        << result.frames << " frames, song " << result.songSeconds << " s, largest onset error "
        << result.maxOnsetErrorMs << " ms";
    if (!request.autoplay.empty())
        out << ", score " << result.score << " of " << result.total << " (accuracy " << result.accuracy << ", "
            << result.presses << " presses)";
    out << "\n";
    if (!request.report.empty()) {
        nlohmann::ordered_json j;
        j["song"] = songId;
        j["speed"] = request.speed;
        j["notes"] = result.notes;
        j["sounded"] = result.sounded;
        j["song_seconds"] = result.songSeconds;
        j["frames"] = result.frames;
        j["first_sound_s"] = result.firstSound;
        j["last_sound_s"] = result.lastSound;
        j["max_onset_error_ms"] = result.maxOnsetErrorMs;
        j["p99_onset_error_ms"] = result.p99OnsetErrorMs;
        j["ended"] = result.ended;
        j["score"] = result.score;
        j["total"] = result.total;
        j["accuracy"] = result.accuracy;
        j["presses"] = result.presses;
        // Write returns the reason for a failure, or an empty string when the report was written.
        if (const std::string problem = engine::AtomicFile::Write(request.report, j.dump(2) + "\n"); !problem.empty()) {
            err << "clavora: cannot write the report: " << engine::TerminalText::Escape(problem) << "\n";
            status = 1;
        }
    }
    if (resultOut) *resultOut = result;
    return status;
}
