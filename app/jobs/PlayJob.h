#pragma once
// Headless play: builds the falling-notes scene for a song, plays it at 60 frames a second on
// the virtual clock until the song has ended, and reports what sounded when.
#include <filesystem>
#include <iosfwd>
#include <string>


struct PlayRequest {
    std::filesystem::path song;
    double speed = 1.0;
    std::string autoplay;              // empty: nobody plays; "perfect", "sloppy", "none"
    std::filesystem::path wav;         // empty: no audio file
    std::filesystem::path report;      // empty: no report
    std::filesystem::path screenshot;  // empty: no picture
    double screenshotAt = 2.0;         // seconds after play starts
    int sampleRate = 48000;
    bool synthesizedSounds = false;    // quick tones instead of the piano samples (tests)
};

struct PlayResult {
    int notes = 0;
    int sounded = 0;
    double songSeconds = 0;
    long frames = 0;
    double firstSound = -1, lastSound = -1;  // seconds after play starts
    // How far each bar's note was heard from its due time (from the song document), measured
    // at the sample where the mixer started it: the largest and the 99th percentile.
    double maxOnsetErrorMs = 0, p99OnsetErrorMs = 0;
    float score = 0, total = 0, accuracy = 0;
    int presses = 0;
    bool ended = false;
};

class PlayJob {
public:
    // Exit status: 0 done, 1 an output could not be written or the song never ended,
    // 2 unusable song document, no note to play, or a song that cannot reach its end.
    [[nodiscard]] static int Run(const PlayRequest& request, std::ostream& out, std::ostream& err,
                                 PlayResult* result = nullptr);
};
