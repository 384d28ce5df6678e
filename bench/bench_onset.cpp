// Onset accuracy of the headless play over long songs: generated two-hand songs whose note times
// are off the 20 ms physics grid, played at speeds 0.5, 1 and 1.25 on the virtual clock. Prints,
// for each speed, the worst and the 99th-percentile distance between the sample where each
// note's voice started and its due time from the song document.
//
//   bench_onset [--minutes M] [--seed S]   (default 10 minutes, seed 7)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "app/jobs/PlayJob.h"


namespace {

// Right hand: a note every 237..254 ms; left hand: every other beat, 73 ms after it. No start is a
// whole number of physics steps.
nlohmann::json GenerateSong(double minutes, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(0, 0.0173);
    std::uniform_int_distribution<int> pick(0, 7);
    const char* right[] = {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6"};
    const char* left[] = {"C3", "E3", "G3", "A3", "F3", "D3", "B2", "A2"};
    const double tempo = 500;
    nlohmann::json items = nlohmann::json::array();
    int beat = 0;
    for (double t = 0.3137; t < minutes * 60; t += 0.2371 + jitter(rng), ++beat) {
        items.push_back({{"StartTime", t * tempo}, {"Channel", 1}, {"Note", right[pick(rng)]}, {"Length", 0.21},
                         {"Velocity", 90}, {"Tempo", tempo}});
        if (beat % 2 == 0)
            items.push_back({{"StartTime", (t + 0.0731) * tempo}, {"Channel", 2}, {"Note", left[pick(rng)]},
                             {"Length", 0.4}, {"Velocity", 70}, {"Tempo", tempo}});
    }
    return {{"data", {{"Items", items}}}};
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 10;
    unsigned seed = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--minutes") minutes = std::clamp(std::atof(argv[i + 1]), 0.1, 120.0);
        else if (arg == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: bench_onset [--minutes M] [--seed S]\n");
            return 2;
        }
    }
    // The run's settings file stays out of the user's data.
    char dirTemplate[] = "/tmp/bench_onset.XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) return 1;
    setenv("XDG_DATA_HOME", dir, 1);
    const std::string song = std::string(dir) + "/long_song.json";
    std::ofstream(song) << GenerateSong(minutes, seed).dump();

    std::printf("%.1f-minute two-hand song, times off the physics grid\n", minutes);
    std::printf("%6s %7s %10s %10s %9s\n", "speed", "notes", "worst_ms", "p99_ms", "sounded");
    int status = 0;
    for (double speed : {0.5, 1.0, 1.25}) {
        PlayRequest request;
        request.song = song;
        request.speed = speed;
        request.synthesizedSounds = true;
        std::ostringstream out, err;
        PlayResult result;
        if (PlayJob::Run(request, out, err, &result) != 0) {
            std::fprintf(stderr, "speed %g: %s", speed, err.str().c_str());
            status = 1;
        }
        std::printf("%6.2f %7d %10.4f %10.4f %9d\n", speed, result.notes, result.maxOnsetErrorMs,
                    result.p99OnsetErrorMs, result.sounded);
    }
    std::remove(song.c_str());
    std::filesystem::remove_all(dir);
    return status;
}
