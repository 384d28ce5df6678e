#pragma once
// Writes an imported song as a song document: {"data": {"Items": [...]}, "hash": "", "meta":
// {...}}, each item with StartTime (song units), Channel, Note, Length (seconds), Velocity and
// Tempo, as the app's partition reader expects.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/import/ImportedSong.h"

namespace songimport {

class SongDocumentWriter {
public:
    struct Meta {
        std::string title;
        std::string composer;
        std::string arrangement;
    };

    [[nodiscard]] static nlohmann::ordered_json ToJson(const ImportedSong& song, const Meta& meta);
    // The document as text, one item field a line, ending in a newline: ToJson's tree as the
    // JSON library prints it with an indent of one, written note by note without building it.
    static void Write(const ImportedSong& song, const Meta& meta, std::ostream& out);
    [[nodiscard]] static std::string Text(const ImportedSong& song, const Meta& meta);
    // "A0", "C#4", "C8" for MIDI 21..108; empty outside the keyboard.
    [[nodiscard]] static std::string PitchName(int midi);
};

}  // namespace songimport
