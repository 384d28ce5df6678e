#pragma once
// Headless play as a learner meets it: the app starts on its first page, the play scene opens
// through the navigation (the on-screen piano through its loader scene, the training scene
// after the mode and style choice), the start control runs the start sequence, the song plays
// to its end and the results popup fills. The report says what the results show and which
// analytics events were sent.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct FlowRequest {
    // "performance" (on-screen piano), "training" (real piano), or "library" (the song picked
    // in the library from the song list of the remote configuration, then the on-screen piano).
    std::string flow = "performance";
    std::filesystem::path song;        // performance and training
    std::string pick;                  // library: the song's id; empty: the first song of the list
    std::string difficulty = "easy";   // training: "easy" or "medium"
    std::string autoplay;              // performance: empty, "perfect", "sloppy" or "none"
    std::filesystem::path report;      // empty: no report
    std::filesystem::path screenshot;  // empty: no picture
    double screenshotAt = -1;          // seconds after the start control; below 0: once the results are shown
    int sampleRate = 48000;
    std::filesystem::path wav;         // empty: no audio file
};

struct FlowResult {
    std::vector<std::string> scenes;  // the scenes shown, in order
    std::string percentage;           // the results' percentage text
    int stars = 0;
    std::string scoreText;
    long credited = 0;
    float avgSpeed = 0;  // training: the average playback speed
    float score = 0, total = 0;
    double songSeconds = 0;
    double notesStartAfter = -1;  // seconds from the start control to the notes moving
    std::vector<std::string> events;  // analytics event names, in order
    bool resultsShown = false;
};

class FlowJob {
public:
    // Exit status: 0 done, 1 the play did not reach its results or an output could not be
    // written, 2 unusable song document or one whose play cannot reach its results (no note to
    // play, a song that stays still or would not end within six hours).
    [[nodiscard]] static int Run(const FlowRequest& request, std::ostream& out, std::ostream& err,
                                 FlowResult* result = nullptr);
};
