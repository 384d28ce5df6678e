#pragma once
// Headless job: reads a song document, prints its summary and renders every note at its start
// time through the note sounds into a WAV file.
#include <filesystem>
#include <iosfwd>
#include <string>

struct RenderAudioRequest {
    std::filesystem::path song;
    std::filesystem::path output;  // empty: summary only
    int sampleRate = 48000;
};

class RenderAudioJob {
public:
    // Exit status: 0 done, 1 the output could not be written (the render stops when its writer
    // does), 2 unusable song document or, with an output, no note that can be played.
    [[nodiscard]] static int Run(const RenderAudioRequest& request, std::ostream& out, std::ostream& err);

    // The bundled demo song.
    [[nodiscard]] static std::filesystem::path DemoSong();
};
