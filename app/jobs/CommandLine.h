#pragma once
// The application's command-line options.
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool verbose = false;
    std::string songPath;     // empty: the bundled demo song
    std::string renderAudio;  // WAV file to render the song into
    int sampleRate = 48000;

    std::string error;  // set when the arguments cannot be used

    [[nodiscard]] static CommandLine Parse(const std::vector<std::string>& args);
    [[nodiscard]] static std::string Usage();
};
