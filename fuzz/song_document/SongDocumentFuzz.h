#pragma once
// Fuzz body for the song document reader. Any bytes, read as a song document file
// (SongDocumentFile) and as the notes configuration the cloud serves ({"Items": [...]} put back
// under "data"), must give either an error naming the file or a partition whose every note
// follows from its item (NotefallController::FillPartition), and a summary that adds up.
// Shared by the libFuzzer target and the corpus replay test.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "app/core/notes/NotefallController.h"
#include "app/jobs/SongDocumentFile.h"
#include "app/jobs/SongSummary.h"
#include "engine/core/Runtime.h"
#include "net/JsonNode.h"

namespace fuzzing {

namespace song_document_detail {

// Equal, or both not a number.
inline bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// One controller for the whole run: FillPartition replaces the partition each time.
inline NotefallController& Controller() {
    static engine::Runtime runtime;
    static NotefallController& controller =
        runtime.CreateObject("Notefall").AddComponent<NotefallController>();
    return controller;
}

// A scratch file of this process for the bytes under test, removed when the process ends.
inline const std::filesystem::path& ScratchFile() {
    struct Scratch {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("clavora-fuzz-song-" + std::to_string(::getpid()) + ".json");
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    };
    static const Scratch scratch;
    return scratch.path;
}

// What FillPartition made of the document; empty when every note follows from its item.
inline std::string CheckPartition(const net::JsonNode& document, const char* form) {
    NotefallController& controller = Controller();
    controller.FillPartition(document);
    const net::JsonNode items = document["data"]["Items"];
    const auto& notes = controller.MidiPartition;
    const std::string where = std::string(form) + ": ";
    if (controller.notesCount != items.Count() ||
        notes.size() != static_cast<size_t>(items.Count()))
        return where + "partition size " + std::to_string(notes.size()) + " for " +
               std::to_string(items.Count()) + " items";
    for (size_t i = 0; i < notes.size(); ++i) {
        const MidiNote& n = notes[i];
        const net::JsonNode item = items[static_cast<int>(i)];
        const std::string at = where + "note " + std::to_string(i) + ": ";
        if (n.Note != item["Note"].AsString() || n.Channel != item["Channel"].AsInt() ||
            n.Velocity != item["Velocity"].AsInt() ||
            !Same(n.StartTime, item["StartTime"].AsFloat()) ||
            !Same(n.Length, item["Length"].AsFloat()) || !Same(n.Tempo, item["Tempo"].AsFloat()))
            return at + "differs from its item";
        if ((n.Hand == MidiNote::HandType::LH) != (n.Channel == 2))
            return at + "hand does not follow the channel";
        if (!Same(n.Length2, static_cast<double>(n.Length) * n.Tempo))
            return at + "Length2 is not Length x Tempo";
        const float end = n.Length * static_cast<float>(n.Tempo) + n.StartTime;
        if (!Same(n.EndTime, static_cast<double>(end)))
            return at + "EndTime is not StartTime + Length x Tempo";
    }
    const SongSummary summary = SongSummary::Of(notes);
    if (summary.notes != static_cast<int>(notes.size()) ||
        summary.rightHand + summary.leftHand + summary.undefinedHand != summary.notes ||
        summary.untimed < 0 || summary.untimed > summary.notes || !(summary.lengthSeconds >= 0) ||
        summary.Text().empty())
        return where + "summary does not add up";
    return {};
}

}  // namespace song_document_detail

// Empty when the app handled the bytes as it should; otherwise what went wrong.
[[nodiscard]] inline std::string CheckSongDocument(std::span<const uint8_t> bytes) {
    using namespace song_document_detail;
    const std::filesystem::path& file = ScratchFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return {};  // no room for the scratch file: nothing was tested
    }
    const SongDocumentFile read = SongDocumentFile::Read(file);
    const auto parsed = net::JsonNode::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (read.ok()) {
        if (!parsed.ok) return "the file reader accepted text the JSON parser refuses";
        if (!read.document["data"]["Items"].IsArray())
            return "an accepted document has no Items array";
        if (std::string problem = CheckPartition(read.document, "song document"); !problem.empty())
            return problem;
    } else if (read.error.rfind(file.string() + ": ", 0) != 0) {
        return "error does not name the file: " + read.error;
    }
    if (parsed.ok) {
        // The notes configuration: the document's data member, put back under "data".
        const net::JsonNode wrapped(nlohmann::json{{"data", parsed.node.Raw()}});
        if (std::string problem = CheckPartition(wrapped, "notes configuration"); !problem.empty())
            return problem;
    }
    return {};
}

}  // namespace fuzzing
