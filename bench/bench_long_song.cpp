// Long songs played headless on the virtual clock: generated two-hand songs of 1k, 10k, 100k and
// 1M notes (six notes a second), with and without the scripted learner. Each case runs in its
// own process and prints song seconds per wall second, the mean and 99th percentile frame cost
// and the process's peak memory. A frame's cost should not grow with the song's length. Costs are
// the main thread's CPU time, so other work on a busy machine does not blur them.
//
//   bench_long_song [--seconds S] [--notes N,...] [--learner none|perfect|both]
// --seconds plays only the first S seconds of each song (default: to its end).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/account/PreferencesManager.h"
#include "app/content/JoystickConfigs.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/session/GameManager.h"
#include "app/jobs/AutoplayLearner.h"
#include "app/jobs/HeadlessHost.h"
#include "app/jobs/SongEntry.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/scenes/ScreenPianoScene.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures how playing cost depends on song length. For each note count and learner setting, main
// forks a child that generates the song, plays it frame by frame through the headless host, and
// sends its figures back over a pipe as raw bytes; the parent prints them as one table row. The
// cases run one after another, so they don't compete for the machine. Frame costs come from the
// calling thread's CPU clock, while song time comes from the engine's virtual clock.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
constexpr double kFrame = 1.0 / 60;
// Start times are written in these units, 800 to the second: beat 3 starts at 3 * 0.25 * 800 =
// 600, which is 0.75 s.
constexpr double kTempo = 800;

// Right hand four notes a second, left hand two, over the middle of the keyboard.
std::string Song(long notes) {
    // The fixed seed gives the same song in every run, so figures can be compared.
    std::mt19937 rng(7);
    std::string items;
    items.reserve(static_cast<size_t>(notes) * 96);
    long made = 0;
    for (long beat = 0; made < notes; ++beat) {
        const double start = static_cast<double>(beat) * 0.25 * kTempo;
        // Counts the note as it is added; the old count decides the comma, so the first note gets
        // none.
        auto add = [&](int channel, int key, double length) {
            if (made++) items += ',';
            items += "{\"StartTime\":" + std::to_string(start) + ",\"Channel\":" + std::to_string(channel) +
                     ",\"Note\":\"" + engine::PianoSampleBank::KeyName(key) + "\",\"Length\":" +
                     std::to_string(length) + ",\"Velocity\":80,\"Tempo\":800}";
        };
        // Right-hand keys fall in 39 to 70 and left-hand keys in 15 to 38, so the hands never
        // share a key.
        add(1, 39 + static_cast<int>(rng() % 32), 0.2);
        // The second check stops at the exact count. With 4 notes, beat 0 adds two, beat 1 one,
        // and beat 2 only its right-hand note.
        if (beat % 2 == 0 && made < notes) add(2, 15 + static_cast<int>(rng() % 24), 0.4);
    }
    return "{\"data\":{\"Items\":[" + items + "]}}";
}

// Crosses the pipe as a plain copy of its bytes, so it must hold only plain values: a string or
// vector member would arrive as pointers into the child's memory. wallSeconds holds the main
// thread's CPU seconds; setupSeconds is real elapsed time.
struct Figures {
    double songSeconds = 0, wallSeconds = 0, meanUs = 0, p99Us = 0, setupSeconds = 0;
    long frames = 0, peakKb = 0;
    bool ended = false;
};

Figures Play(long notes, bool learner, double seconds) {
    engine::Log::SetConsoleEnabled(false);
    Figures f;
    const auto setup = Clock::now();
    JoystickConfigs::currentSongId = "bench";
    JoystickConfigs::dicoSongs["bench"] = net::JsonNode::Parse(Song(notes)).node;
    Joystick::PianoSong entry = SongEntry::ForDocument("bench", JoystickConfigs::dicoSongs["bench"]);
    JoystickConfigs::SetPlaySettings(entry);
    std::ostringstream err;
    HeadlessHost host({48000, {}}, err);
    engine::Runtime& rt = host.runtime();
    auto& session = rt.CreateObject("Session");
    auto& gm = session.AddComponent<GameManager>();
    gm.gameMode = GameMode::ScreenPiano;
    gm.style = Style::Performance;
    gm.CurrentSelectedSong = entry;
    session.AddComponent<PreferencesManager>();
    rt.Frame(0);
    scenes::ScreenPianoSettings settings;
    settings.pianoSounds = SongEntry::QuickTones(48000);
    scenes::RegisterScreenPiano(rt, settings);
    rt.LoadScene(scenes::kScreenPianoScene);
    for (int i = 0; i < 12; ++i) rt.Frame(kFrame);
    if (learner) {
        rt.CreateObject("Learner").AddComponent<AutoplayLearner>();
        rt.Frame(kFrame);
    }
    NotefallPlayer* player = NotefallPlayer::instance.Get();
    // Without a player the figures stay at zero and the row reads as not ended.
    if (!player) return f;
    player->ResetNotefall();
    if (ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get()) score->Clear();
    if (GridTransition* view = GridTransition::instance.Get()) view->isIntro = false;
    player->StartPlay();
    f.setupSeconds = std::chrono::duration<double>(Clock::now() - setup).count();

    // The frames run during setup have already moved the virtual clock, so song time is counted
    // from here.
    const double t0 = engine::Time::time;
    // Three notes take half a second. For 1000 notes this gives 334 * 0.5 + 40 = 207 s, where the
    // last note starts at 166.5 s. It also bounds the loop if the player never reports the end.
    const double songEnd = static_cast<double>((notes + 2) / 3) * 0.5 + 40;  // the last note plus the lead-in
    const double limit = seconds > 0 ? std::min(seconds, songEnd) : songEnd;
    std::vector<float> costs;
    // Reserving room up front keeps the growing list from adding reallocations to the total and to
    // the peak memory.
    costs.reserve(static_cast<size_t>(limit / kFrame) + 1);
    const double start = CpuSeconds();
    while (!player->IsSongReachedEnd && engine::Time::time - t0 < limit) {
        const double a = CpuSeconds();
        rt.Frame(kFrame);
        costs.push_back(static_cast<float>((CpuSeconds() - a) * 1e6));
    }
    f.wallSeconds = CpuSeconds() - start;
    f.songSeconds = engine::Time::time - t0;
    f.frames = static_cast<long>(costs.size());
    f.ended = player->IsSongReachedEnd;
    if (!costs.empty()) {
        double sum = 0;
        for (float c : costs) sum += c;
        f.meanUs = sum / static_cast<double>(costs.size());
        // Puts the 99th percentile in its place without a full sort; of 12,420 frames it is the
        // one at index 12,295. This reorders the costs, so their frame order is lost afterwards.
        std::nth_element(costs.begin(), costs.begin() + static_cast<long>(costs.size() * 99 / 100), costs.end());
        f.p99Us = costs[costs.size() * 99 / 100];
    }
    rusage usage{};
    // The peak covers the whole life of the process, song generation included, and never falls.
    // That is why each case needs a process of its own. Linux gives it in kilobytes.
    getrusage(RUSAGE_SELF, &usage);
    f.peakKb = usage.ru_maxrss;
    return f;
}

std::vector<long> ParseList(const std::string& text) {
    std::vector<long> out;
    std::stringstream in(text);
    // An item that is not a number becomes 0.
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::atol(item.c_str()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    std::vector<long> sizes = {1000, 10000, 100000, 1000000};
    std::vector<bool> learners = {false, true};
    // Arguments are read in pairs of name and value; a last name without a value and unknown names
    // are ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--seconds") seconds = std::atof(v.c_str());
        else if (a == "--notes") sizes = ParseList(v);
        else if (a == "--learner") learners = v == "none" ? std::vector<bool>{false} : v == "perfect" ? std::vector<bool>{true} : learners;
    }
    std::printf("%-9s %-8s %10s %10s %10s %10s %10s %9s %8s\n", "notes", "learner", "song_s", "x_real", "frame_us",
                "p99_us", "setup_s", "peak_MB", "ended");
    for (long notes : sizes)
        for (bool learner : learners) {
            int fds[2];
            if (pipe(fds) != 0) return 1;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const Figures f = Play(notes, learner, seconds);
                // The few bytes of one Figures fit a single atomic pipe write, so the parent's one
                // read gets either all of them or none.
                if (write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(1);
                // _exit skips flushing the output buffer inherited from the parent; a normal exit
                // could print the table header a second time.
                _exit(0);
            }
            // The parent must drop its own write end, or the read below would wait forever when a
            // child dies without writing.
            close(fds[1]);
            Figures f;
            const bool got = read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
            close(fds[0]);
            int status = 0;
            // Collects the finished child, so none stays behind as a zombie while later cases run.
            waitpid(pid, &status, 0);
            if (!got) {
                std::printf("%-9ld %-8s failed\n", notes, learner ? "perfect" : "none");
                continue;
            }
            // The lower bound on the CPU time avoids dividing by zero when no frame was played.
            std::printf("%-9ld %-8s %10.1f %10.1f %10.1f %10.1f %10.1f %9.1f %8s\n", notes, learner ? "perfect" : "none",
                        f.songSeconds, f.songSeconds / std::max(f.wallSeconds, 1e-9), f.meanUs, f.p99Us, f.setupSeconds,
                        static_cast<double>(f.peakKb) / 1024, f.ended ? "yes" : "no");
            // Shows each row as soon as its case is done, and leaves nothing buffered for the next
            // child to inherit.
            std::fflush(stdout);
        }
    return 0;
}
