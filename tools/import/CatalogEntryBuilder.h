#pragma once
// The catalogue entry of an imported song: names from the options or the file name, the play
// settings the bundled demo uses, and training targets from the song's note density.
#include <filesystem>
#include <string>

#include "app/core/session/PianoSong.h"
#include "tools/import/ImportOptions.h"
#include "tools/import/ImportedSong.h"

namespace songimport {

class CatalogEntryBuilder {
public:
    [[nodiscard]] static Joystick::PianoSong Build(const ImportedSong& song, const ImportOptions& options);
    // The entry as JSON text (the catalogue's field names and order), ending in a newline.
    [[nodiscard]] static std::string Text(const Joystick::PianoSong& entry);

    // "Für Elise (v2).mid" -> "f_r_elise_v2": lower-case letters, digits and single underscores.
    [[nodiscard]] static std::string IdFromFileName(const std::filesystem::path& file);
    // "ode_to_joy.mid" -> "Ode To Joy".
    [[nodiscard]] static std::string TitleFromFileName(const std::filesystem::path& file);
    // Stars 1..3 for a rate of notes per second.
    [[nodiscard]] static float DifficultyFor(double notesPerSecond);
};

}  // namespace songimport
