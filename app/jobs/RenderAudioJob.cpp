/*
 * Prints a song's summary and, when an output is named, renders its playable notes into a WAV file
 * without building the play scene. SongCheck decides which notes count; their onsets are sorted by
 * time, and a runtime is stepped from onset to onset, with the audio system rendering each step
 * into the mixer and on to the file. The mixer is published globally for the duration and
 * withdrawn before it goes out of scope.
 */
#include "app/jobs/RenderAudioJob.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "app/content/AssetDirectory.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/audio/SoundLibrary.h"
#include "app/core/notes/NotefallController.h"
#include "app/jobs/SongCheck.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongSummary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/TerminalText.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kRingOut = 3.0;  // the samples' length: let the last notes die away

// A note's start, with its index in the partition so that sorting does not lose track of the note.
struct Onset {
    double seconds;
    size_t index;
};

}  // namespace

std::filesystem::path RenderAudioJob::DemoSong() {
    return AssetDirectory::Find() / "songs/ode_to_joy.json";
}

int RenderAudioJob::Run(const RenderAudioRequest& request, std::ostream& out, std::ostream& err) {
    net::JsonNode document;
    const std::string songId = SongDocumentFile::LoadAsCurrentSong(request.song, err, &document);
    if (songId.empty()) return 2;
    // The notes as the play scene reads them; no keyboard and no bars are needed to hear them.
    const std::vector<MidiNote> partition = NotefallController::PartitionOf(document);
    const SongCheck check = SongCheck::Of(partition);
    SongSummary summary = SongSummary::Of(partition);
    summary.lengthSeconds = check.endSeconds;  // of the notes that sound
    out << "song: " << songId << " (" << engine::TerminalText::Escape(request.song.string()) << ")\n"
        << summary.Text() << std::flush;
    check.Warn(songId, err);
    // A summary-only request succeeds even when no note can be played; that becomes an error only
    // when there is something to render.
    if (request.output.empty()) return 0;
    if (const std::string nothing = check.NothingToPlay(); !nothing.empty()) {
        err << "clavora: " << songId << ": nothing to render: " << nothing << "\n";
        return 2;
    }

    engine::AudioMixer mixer(request.sampleRate);
    engine::AudioSystem::SetMixer(&mixer);
    engine::WavFileOutput wav;
    const std::string outName = engine::TerminalText::Escape(request.output.string());
    if (!wav.Open(request.output, request.sampleRate)) {
        err << "clavora: cannot write the WAV file: " << engine::TerminalText::Escape(wav.Error()) << "\n";
        engine::AudioSystem::SetMixer(nullptr);
        return 1;
    }
    mixer.AddOutput(&wav);

    int status = 0;
    {
        engine::Runtime rt;
        engine::AudioSystem audio(mixer);
        auto& notes = rt.CreateObject("Notefall").AddComponent<NotefallAudio>();
        notes.sounds = SoundLibrary::PianoSounds(request.sampleRate);
        rt.Frame(0);  // starts: the note sources exist from here on

        std::vector<Onset> onsets;
        for (size_t i = 0; i < partition.size(); ++i)
            if (check.usable[i]) onsets.push_back({SongSummary::StartSeconds(partition[i]), i});
        // A stable sort keeps notes of equal start, such as a chord, in the order of the song.
        std::stable_sort(onsets.begin(), onsets.end(),
                         [](const Onset& a, const Onset& b) { return a.seconds < b.seconds; });
        out << "rendering " << onsets.size() << " notes to " << outName << " ...\n" << std::flush;

        // Added only after the start-up frame, so that frame is not passed to this audio system
        // and `now` begins at 0.
        rt.AddSystem(&audio);
        double now = 0;  // seconds rendered so far
        size_t next = 0;
        // `onsets` cannot be empty here: the NothingToPlay check above has returned unless at
        // least one note is usable.
        const double end = onsets.back().seconds + kRingOut;  // at most six hours and the ring-out
        while (now < end && !wav.Stopped()) {
            // Notes due now start at exactly this point of the output.
            while (next < onsets.size() && onsets[next].seconds <= now + 1e-9) {
                const MidiNote& n = partition[onsets[next].index];
                notes.Play(n.Note, static_cast<float>(n.Velocity));
                ++next;
            }
            // Aim for the next onset, or for the end of the ring-out once the notes have all been
            // started.
            double target = next < onsets.size() ? std::min(onsets[next].seconds, end) : end;
            // A step is cut short so that it lands on the onset: at 1.00 s with a note due at 1.01
            // s it is 0.01 s instead of 1/60. The tolerance in the inner loop absorbs the rounding
            // of the summed steps.
            double dt = std::min(kFrame, target - now);
            rt.Frame(dt);
            now += dt;
        }
        // `audio` is declared after `rt` and so is destroyed first; the runtime must not keep a
        // pointer to it.
        rt.RemoveSystem(&audio);
        if (wav.Stopped()) err << "clavora: the render stopped at " << now << " s of " << end << " s\n";
        if (!wav.Close()) {
            err << "clavora: cannot write the WAV file: " << engine::TerminalText::Escape(wav.Error()) << "\n";
            status = 1;
        } else {
            out << "wrote " << outName << ": " << now << " s at " << request.sampleRate << " Hz\n";
        }
    }
    // The mixer is a local of this function, so the global pointer has to be cleared before
    // returning.
    engine::AudioSystem::SetMixer(nullptr);
    return status;
}
