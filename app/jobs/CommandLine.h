#pragma once
// The application's command-line options.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool verbose = false;
    bool play = false;        // play the song in the falling-notes scene
    std::string songPath;     // empty: the bundled demo song
    std::string renderAudio;  // WAV file to render the song into
    std::string report;       // JSON report of a play
    std::string screenshot;   // PNG of the scene
    double screenshotAt = 2.0;  // seconds after play starts
    double speed = 1.0;
    std::string autoplay;     // empty: nobody plays; "perfect", "sloppy" or "none"
    int sampleRate = 48000;
    std::string flow;               // empty: no flow; "performance", "training" or "library"
    std::string pick;               // library flow: the song's id
    std::string joystickServer;     // remote-configuration service address (…/api/v1); empty: settings
    std::string joystickKey;        // its key; empty: settings
    std::string difficulty;         // training flow: "easy" (default) or "medium"
    bool screenshotAtGiven = false;
    // The window (without --headless).
    std::string midiIn;       // MIDI keyboard: "raw:PATH" or a part of a MIDI port's name
    int windowWidth = 1280;   // window points
    int windowHeight = 720;
    bool softwareRenderer = false;
    double quitAfter = -1;    // seconds; below 0: run until the window is closed

    std::string error;  // set when the arguments cannot be used

    [[nodiscard]] static CommandLine Parse(const std::vector<std::string>& args);
    [[nodiscard]] static std::string Usage();
};
