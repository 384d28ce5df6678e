#include "tools/import/CatalogEntryBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/core/song/TrainingTargets.h"
#include "net/JsonMapper.h"

namespace songimport {

namespace {

// Bars travel half a scene unit a second (stretch = 2 x song units per second), as for the
// bundled demo, whose entry sets no note gap either.
constexpr float kStretchPerUnit = 2;

float Round2(double v) { return static_cast<float>(std::round(v * 100) / 100); }

double Rate(int notes, double seconds) { return seconds > 0 ? notes / std::max(seconds, 1.0) : 0; }

}  // namespace

std::string CatalogEntryBuilder::IdFromFileName(const std::filesystem::path& file) {
    std::string id;
    for (unsigned char c : file.stem().string()) {
        if (std::isalnum(c) && c < 0x80) {
            id += static_cast<char>(std::tolower(c));
        } else if (!id.empty() && id.back() != '_') {
            id += '_';
        }
    }
    while (!id.empty() && id.back() == '_') id.pop_back();
    return id.empty() ? "song" : id;
}

std::string CatalogEntryBuilder::TitleFromFileName(const std::filesystem::path& file) {
    std::string title;
    bool wordStart = true;
    for (char c : file.stem().string()) {
        if (c == '_' || c == '-' || c == ' ') {
            if (!title.empty() && title.back() != ' ') title += ' ';
            wordStart = true;
            continue;
        }
        title += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title.empty() ? "Untitled" : title;
}

float CatalogEntryBuilder::DifficultyFor(double notesPerSecond) {
    // One star up to about 2 notes a second, three from about 5.
    return Round2(std::clamp(1.0 + (notesPerSecond - 1.0) / 2.0, 1.0, 3.0));
}

Joystick::PianoSong CatalogEntryBuilder::Build(const ImportedSong& song, const ImportOptions& options) {
    Joystick::PianoSong e;
    const std::filesystem::path input(options.input);
    e.id = options.id.empty() ? IdFromFileName(input) : options.id;
    e.title = options.title.empty() ? TitleFromFileName(input) : options.title;
    e.artist = options.artist.empty() ? "Unknown" : options.artist;
    e.category_id = options.category.empty() ? "classical" : options.category;
    e.action_link = e.id;  // the song document is stored under the entry's id

    const double seconds = song.lengthSeconds;
    const double all = Rate(static_cast<int>(song.notes.size()), seconds);
    e.difficulty = DifficultyFor(all);
    e.rh_difficulty = DifficultyFor(Rate(song.CountHand(1), seconds));
    e.lh_difficulty = DifficultyFor(Rate(song.CountHand(2), seconds));

    e.stretch_factor = song.tempo * kStretchPerUnit;
    e.gap_length_in_sec = options.noteGap;
    e.default_tempo = 100;
    e.default_rh_vis = e.default_lh_vis = e.default_rh_audio = e.default_lh_audio = true;
    // No lesson video: its screen stays hidden and silent, at its own place and size.
    e.default_yt_vis = e.default_yt_audio = false;
    e.yt_size = 1;
    e.yt_transparency_alpha_value = 1;
    e.timeTotal = seconds;

    TrainingTargets::ForDensity(all).ApplyTo(e);
    return e;
}

std::string CatalogEntryBuilder::Text(const Joystick::PianoSong& entry) {
    return net::JsonMapper::ToJson(entry).dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace songimport
