#include "app/jobs/RenderAudioJob.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "app/content/AssetDirectory.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/audio/SoundLibrary.h"
#include "app/core/notes/NotefallController.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongSummary.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kRingOut = 3.0;  // the samples' length: let the last notes die away

struct Onset {
    double seconds;
    size_t index;
};

}  // namespace

std::filesystem::path RenderAudioJob::DemoSong() {
    return AssetDirectory::Find() / "songs/ode_to_joy.json";
}

int RenderAudioJob::Run(const RenderAudioRequest& request, std::ostream& out, std::ostream& err) {
    const std::string songId = SongDocumentFile::LoadAsCurrentSong(request.song, err);
    if (songId.empty()) return 2;

    engine::AudioMixer mixer(request.sampleRate);
    engine::AudioSystem::SetMixer(&mixer);
    engine::WavFileOutput wav;
    if (!request.output.empty()) {
        if (!wav.Open(request.output, request.sampleRate)) {
            err << "clavora: cannot write " << request.output.string() << ": " << wav.Error() << "\n";
            engine::AudioSystem::SetMixer(nullptr);
            return 1;
        }
        mixer.AddOutput(&wav);
    }

    int status = 0;
    {
        engine::Runtime rt;
        engine::AudioSystem audio(mixer);
        auto& obj = rt.CreateObject("Notefall");
        obj.AddComponent<ScreenPiano_ScoreManager>();
        auto& controller = obj.AddComponent<NotefallController>();
        auto& notes = obj.AddComponent<NotefallAudio>();
        if (!request.output.empty()) notes.sounds = SoundLibrary::PianoSounds(request.sampleRate);
        rt.Frame(0);  // starts: the note sources exist from here on
        controller.StartTask(controller.ReadPartition());
        rt.Frame(0);

        const auto& partition = controller.MidiPartition;
        SongSummary summary = SongSummary::Of(partition);
        out << "song: " << songId << " (" << request.song.string() << ")\n" << summary.Text();

        if (!request.output.empty()) {
            std::vector<Onset> onsets;
            for (size_t i = 0; i < partition.size(); ++i) {
                double s = SongSummary::StartSeconds(partition[i]);
                if (s >= 0) onsets.push_back({s, i});
            }
            std::stable_sort(onsets.begin(), onsets.end(),
                             [](const Onset& a, const Onset& b) { return a.seconds < b.seconds; });
            out << "rendering " << onsets.size() << " notes to " << request.output.string() << " ...\n" << std::flush;

            rt.AddSystem(&audio);
            double now = 0;  // seconds rendered so far
            size_t next = 0;
            const double end = (onsets.empty() ? 0 : onsets.back().seconds) + kRingOut;
            while (now < end) {
                // Notes due now start at exactly this point of the output.
                while (next < onsets.size() && onsets[next].seconds <= now + 1e-9) {
                    const MidiNote& n = partition[onsets[next].index];
                    notes.Play(n.Note, static_cast<float>(n.Velocity));
                    ++next;
                }
                double target = next < onsets.size() ? std::min(onsets[next].seconds, end) : end;
                double dt = std::min(kFrame, target - now);
                rt.Frame(dt);
                now += dt;
            }
            rt.RemoveSystem(&audio);
            if (!wav.Close()) {
                err << "clavora: cannot write " << request.output.string() << ": " << wav.Error() << "\n";
                status = 1;
            } else {
                out << "wrote " << request.output.string() << ": " << now << " s at " << request.sampleRate
                    << " Hz\n";
            }
        }
    }
    engine::AudioSystem::SetMixer(nullptr);
    return status;
}
