#pragma once
// Reads a Standard MIDI File (format 0 or 1) from bytes. Nothing in the bytes is trusted: every
// length is checked against what is left, and a malformed file gives an error naming the byte
// offset instead of a partial result.
#include <cstdint>
#include <optional>
#include <span>

#include "tools/import/MidiError.h"
#include "tools/import/MidiFile.h"

namespace songimport {

class MidiReader {
public:
    struct Result {
        MidiFile file;
        std::optional<MidiError> error;
        [[nodiscard]] bool ok() const { return !error; }
    };

    // More than `maxNotes` notes in the file is an error.
    [[nodiscard]] static Result Read(std::span<const uint8_t> bytes, size_t maxNotes = kDefaultMaxNotes);
    static constexpr size_t kDefaultMaxNotes = 2000000;
};

}  // namespace songimport
