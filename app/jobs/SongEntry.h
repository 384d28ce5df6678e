#pragma once
// A catalogue entry for a song given as a bare notes document (a file on the command line):
// the bars travel half a scene unit a second, both hands are shown and heard, and the training
// targets follow the song's note density.
#include <string>
#include <vector>

#include "app/core/audio/Sound.h"
#include "app/core/session/PianoSong.h"
#include "net/JsonNode.h"

class SongEntry {
public:
    [[nodiscard]] static Joystick::PianoSong ForDocument(const std::string& id, const net::JsonNode& document);
    // Short plain tones for the 88 keys, for runs that write no audio (quick to make).
    [[nodiscard]] static std::vector<Sound> QuickTones(int sampleRate);
};
