#include "tools/import/SongDocumentWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>

#include "engine/audio/PianoSampleBank.h"

namespace songimport {

namespace {

constexpr int kFirstKeyMidi = 21;

// Rounds to 1/`perUnit`; keeps the text short ("480" rather than "479.99999999999994") without
// moving a value by anything a learner could hear. Dividing by the whole number gives the double
// nearest to the decimal, which prints as that decimal.
double Round(double value, double perUnit) { return std::round(value * perUnit) / perUnit; }

// Text gathered in a buffer and handed to the stream in large pieces.
class Sink {
public:
    explicit Sink(std::ostream& out) : out_(out) { buffer_.reserve(kChunk + 256); }
    ~Sink() { Flush(); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void Put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kChunk) Flush();
    }
    // A number exactly as the JSON library prints it (shortest round trip; "null" when not finite).
    void Number(double value) {
        if (!std::isfinite(value)) return Put("null");
        std::array<char, 64> digits;
        char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
        Put({digits.data(), static_cast<size_t>(end - digits.data())});
    }
    [[nodiscard]] static std::string NumberText(double value) {
        if (!std::isfinite(value)) return "null";
        std::array<char, 64> digits;
        char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
        return {digits.data(), static_cast<size_t>(end - digits.data())};
    }
    void Integer(int value) {
        std::array<char, 16> digits;
        auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        (void)ec;
        Put({digits.data(), static_cast<size_t>(end - digits.data())});
    }
    // A string as the JSON library writes it, bytes that are not UTF-8 replaced.
    void String(const std::string& text) {
        Put(nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    std::ostream& out_;
    std::string buffer_;
};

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

void SongDocumentWriter::Write(const ImportedSong& song, const Meta& meta, std::ostream& out) {
    // The layout of ToJson(...).dump(1) followed by a newline, written note by note. The texts
    // that repeat (pitch names, the tempo, recent lengths) are made once.
    Sink sink(out);
    const double tempo = song.tempo;
    std::string tempoText;
    {
        std::ostringstream t;
        Sink s(t);
        s.Number(Round(tempo, 1e3));
        s.Flush();
        tempoText = t.str();
    }
    std::array<std::string, 128> names;
    for (int pitch = 0; pitch < 128; ++pitch)
        names[static_cast<size_t>(pitch)] =
            nlohmann::ordered_json(PitchName(pitch)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Lengths repeat: the last few printed, by their bits.
    struct Printed {
        double value = std::numeric_limits<double>::quiet_NaN();
        std::string text;
    };
    std::array<Printed, 64> lengths;
    sink.Put("{\n \"data\": {\n  \"Items\": [");
    bool first = true;
    for (const ImportedSong::Note& n : song.notes) {
        sink.Put(first ? "\n   {\n    \"StartTime\": " : ",\n   {\n    \"StartTime\": ");
        first = false;
        sink.Number(Round(n.start * tempo, 1e3));
        sink.Put(",\n    \"Channel\": ");
        sink.Integer(n.channel);
        sink.Put(",\n    \"Note\": ");
        if (n.pitch >= 0 && n.pitch < 128)
            sink.Put(names[static_cast<size_t>(n.pitch)]);
        else
            sink.String(PitchName(n.pitch));
        sink.Put(",\n    \"Length\": ");
        const double length = Round(n.length, 1e6);
        uint64_t bits;
        std::memcpy(&bits, &length, sizeof bits);
        Printed& p = lengths[(bits * 0x9E3779B97F4A7C15ull) >> 58];
        if (!(p.value == length) || std::signbit(p.value) != std::signbit(length)) {
            p.value = length;
            p.text = sink.NumberText(length);
        }
        sink.Put(p.text);
        sink.Put(",\n    \"Velocity\": ");
        sink.Integer(n.velocity);
        sink.Put(",\n    \"Tempo\": ");
        sink.Put(tempoText);
        sink.Put("\n   }");
    }
    sink.Put(first ? "]\n },\n \"hash\": \"\",\n \"meta\": {\n  \"title\": " : "\n  ]\n },\n \"hash\": \"\",\n \"meta\": {\n  \"title\": ");
    sink.String(meta.title);
    sink.Put(",\n  \"composer\": ");
    sink.String(meta.composer);
    sink.Put(",\n  \"arrangement\": ");
    sink.String(meta.arrangement);
    sink.Put("\n }\n}\n");
}

std::string SongDocumentWriter::Text(const ImportedSong& song, const Meta& meta) {
    std::ostringstream out;
    Write(song, meta, out);
    return std::move(out).str();
}

}  // namespace songimport
