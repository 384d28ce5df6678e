#include "app/jobs/PlayJob.h"

#include <cmath>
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
#include "engine/core/Time.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TerminalText.h"

namespace {

constexpr double kFrame = 1.0 / 60;

}  // namespace

int PlayJob::Run(const PlayRequest& request, std::ostream& out, std::ostream& err, PlayResult* resultOut) {
    net::JsonNode document;
    const std::string songId = SongDocumentFile::LoadAsCurrentSong(request.song, err, &document);
    if (songId.empty()) return 2;
    if (!SongCheck::PrepareCurrentSong(songId, document, "nothing to play", err)) return 2;
    Joystick::PianoSong entry = SongEntry::ForDocument(songId, document);
    JoystickConfigs::SetPlaySettings(entry);

    PlayResult result;
    int status = 0;
    {
        HeadlessHost host({request.sampleRate, request.wav}, err);
        if (!host.Ok()) return 1;
        engine::Runtime& rt = host.runtime();

        auto& session = rt.CreateObject("Session");
        auto& gm = session.AddComponent<GameManager>();
        gm.gameMode = GameMode::ScreenPiano;
        gm.style = Style::Performance;
        gm.CurrentSelectedSong = entry;
        session.AddComponent<PreferencesManager>();
        rt.Frame(0);  // the long-lived managers start (the learner's record is loaded)

        scenes::ScreenPianoSettings settings;
        settings.pianoSounds = request.synthesizedSounds || request.wav.empty() ? SongEntry::QuickTones(request.sampleRate)
                                                                                : SoundLibrary::PianoSounds(request.sampleRate);
        scenes::RegisterScreenPiano(rt, settings);
        rt.LoadScene(scenes::kScreenPianoScene);
        // The start-up sequence takes one frame a step.
        for (int i = 0; i < 12; ++i) rt.Frame(kFrame);

        NotefallController* ctl = NotefallController::instance.Get();
        NotefallPlayer* player = NotefallPlayer::instance.Get();
        NotefallAudio* notes = NotefallAudio::instance.Get();  // the scene started when it exists
        AutoplayLearner* learner = nullptr;
        if (!request.autoplay.empty()) {
            learner = &rt.CreateObject("Learner").AddComponent<AutoplayLearner>();
            (void)AutoplayLearner::ParseMode(request.autoplay, learner->mode);  // checked by the command line
            rt.Frame(kFrame);
        }
        if (!ctl || !player || !notes) {
            err << "clavora: the play scene did not start\n";
            status = 1;
        } else {
            const auto& partition = ctl->MidiPartition;
            result.notes = static_cast<int>(partition.size());
            std::vector<double> due(partition.size(), -1);
            std::vector<bool> sounded(partition.size(), false);
            const float sf = JoystickConfigs::stretchFactor;
            player->SetTempo(static_cast<float>(request.speed));
            player->ResetNotefall();
            // As the start button of the song popup does: the score starts from nothing.
            if (ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get()) score->Clear();
            // The intro zoom ends when play starts.
            if (GridTransition* view = GridTransition::instance.Get()) view->isIntro = false;
            player->StartPlay();
            const double t0 = engine::Time::fixedTime;
            for (size_t i = 0; i < partition.size(); ++i) {
                const MidiNote& n = partition[i];
                if (n.Tempo > 0 && std::isfinite(n.Tempo) && sf > 0)
                    due[i] = (player->distAtStart * sf + n.StartTime) / n.Tempo / request.speed;
            }
            player->onBarSounded.push_back([&](int index, double at) {
                if (index < 0 || static_cast<size_t>(index) >= partition.size() || due[static_cast<size_t>(index)] < 0)
                    return;
                const size_t i = static_cast<size_t>(index);
                const double t = at - t0;
                if (!sounded[i]) ++result.sounded;
                sounded[i] = true;
                result.maxOnsetErrorMs = std::max(result.maxOnsetErrorMs, std::fabs(t - due[i]) * 1000);
                if (result.firstSound < 0) result.firstSound = t;
                result.lastSound = std::max(result.lastSound, t);
            });
            const PlayLimit limit = PlayLimit::Of(*player, SongCheck::Of(partition).endSeconds, request.speed, kFrame);
            if (!limit.ok()) {
                err << "clavora: " << songId << ": " << limit.error << "\n";
                status = 2;
            }
            bool shot = request.screenshot.empty();
            while (limit.ok() && !player->IsSongReachedEnd && result.frames < limit.frames && !host.WavStopped()) {
                rt.Frame(kFrame);
                ++result.frames;
                if (!shot && engine::Time::time - t0 >= request.screenshotAt) {
                    shot = true;
                    if (!WriteScreenshot(rt, request.screenshot, err)) status = 1;
                }
            }
            // Let the last notes ring out into the file.
            if (!request.wav.empty())
                for (int i = 0; i < 120 && !host.WavStopped(); ++i) rt.Frame(kFrame);
            result.ended = player->IsSongReachedEnd;
            if (ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get()) {
                result.score = score->CurrentScore;
                result.total = score->TotalScore;
                result.accuracy = score->TotalScore > 0 ? score->CurrentScore / score->TotalScore : 0.0f;
            }
            if (learner) result.presses = learner->presses;
            result.songSeconds = player->mSongTime;
            if (!result.ended && limit.ok() && !host.WavStopped()) {
                err << "clavora: the song did not reach its end within " << limit.frames << " frames\n";
                status = 1;
            }
        }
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
        j["ended"] = result.ended;
        j["score"] = result.score;
        j["total"] = result.total;
        j["accuracy"] = result.accuracy;
        j["presses"] = result.presses;
        if (const std::string problem = engine::AtomicFile::Write(request.report, j.dump(2) + "\n"); !problem.empty()) {
            err << "clavora: cannot write the report: " << engine::TerminalText::Escape(problem) << "\n";
            status = 1;
        }
    }
    if (resultOut) *resultOut = result;
    return status;
}
