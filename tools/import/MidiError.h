#pragma once
// A problem found in a MIDI file: what is wrong and the byte offset where it was found.
#include <cstddef>
#include <string>

namespace songimport {

struct MidiError {
    size_t offset = 0;
    std::string message;

    // "byte 22 (0x16): truncated variable-length quantity"
    [[nodiscard]] std::string Text() const;
};

}  // namespace songimport
