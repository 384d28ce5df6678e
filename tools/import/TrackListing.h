#pragma once
// The --info report: one line per track with its index, name, channels, instrument and notes.
#include <string>

#include "tools/import/MidiFile.h"

namespace songimport {

class TrackListing {
public:
    [[nodiscard]] static std::string Text(const MidiFile& file, const std::string& fileName);
    // "program 1 (piano)" for General MIDI program 0; "-" for kNoProgram.
    [[nodiscard]] static std::string ProgramText(int program);
};

}  // namespace songimport
