#include "tools/import/SongDocumentWriter.h"

#include <cmath>

#include "engine/audio/PianoSampleBank.h"

namespace songimport {

namespace {

constexpr int kFirstKeyMidi = 21;

// Rounds to 1/`perUnit`; keeps the text short ("480" rather than "479.99999999999994") without
// moving a value by anything a learner could hear. Dividing by the whole number gives the double
// nearest to the decimal, which prints as that decimal.
double Round(double value, double perUnit) { return std::round(value * perUnit) / perUnit; }

}  // namespace

std::string SongDocumentWriter::PitchName(int midi) { return engine::PianoSampleBank::KeyName(midi - kFirstKeyMidi); }

nlohmann::ordered_json SongDocumentWriter::ToJson(const ImportedSong& song, const Meta& meta) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    const double tempo = song.tempo;
    for (const ImportedSong::Note& n : song.notes) {
        nlohmann::ordered_json item;
        item["StartTime"] = Round(n.start * tempo, 1e3);
        item["Channel"] = n.channel;
        item["Note"] = PitchName(n.pitch);
        item["Length"] = Round(n.length, 1e6);
        item["Velocity"] = n.velocity;
        item["Tempo"] = Round(tempo, 1e3);
        items.push_back(std::move(item));
    }
    nlohmann::ordered_json doc;
    doc["data"]["Items"] = std::move(items);
    doc["hash"] = "";
    doc["meta"]["title"] = meta.title;
    doc["meta"]["composer"] = meta.composer;
    doc["meta"]["arrangement"] = meta.arrangement;
    return doc;
}

std::string SongDocumentWriter::Text(const ImportedSong& song, const Meta& meta) {
    // Names from the file may hold bytes that are not UTF-8; replace them rather than fail.
    return ToJson(song, meta).dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace songimport
