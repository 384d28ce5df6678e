#include "tools/import/ImportCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/io/AtomicFile.h"
#include "tools/import/CatalogEntryBuilder.h"
#include "tools/import/ImportOptions.h"
#include "tools/import/MidiReader.h"
#include "tools/import/SongConverter.h"
#include "tools/import/SongDocumentWriter.h"
#include "tools/import/TrackFilter.h"
#include "tools/import/TrackListing.h"

namespace songimport {

namespace {

constexpr const char* kProgram = "clavora-import: ";

// The whole file, or an error text naming it.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory, not a MIDI file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > ImportCommand::kMaxFileBytes) {
        error = path + ": " + std::to_string(size) + " bytes is too large for a MIDI file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read: " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > ImportCommand::kMaxFileBytes) {
        error = path + ": cannot read the whole file";
        return false;
    }
    return true;
}

bool Write(const std::string& path, const std::string& text, std::ostream& err) {
    const std::string problem = engine::AtomicFile::Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    if (problem.empty()) return true;
    err << kProgram << problem << "\n";
    return false;
}

}  // namespace

int ImportCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ImportOptions::ParseResult parsed = ImportOptions::Parse(args);
    if (!parsed.ok()) {
        err << kProgram << parsed.error << "\n" << "run clavora-import --help for the options\n";
        return kUsage;
    }
    const ImportOptions& options = parsed.options;
    if (options.help) {
        out << ImportOptions::Usage();
        return kOk;
    }
    const std::string& name = options.input;

    std::vector<uint8_t> bytes;
    std::string problem;
    if (!ReadBytes(name, bytes, problem)) {
        err << kProgram << problem << "\n";
        return kBadInput;
    }
    MidiReader::Result read = MidiReader::Read(bytes, options.maxNotes);
    if (!read.ok()) {
        err << kProgram << name << ": " << read.error->Text() << "\n";
        return kBadInput;
    }
    const MidiFile& file = read.file;
    if (options.info) {
        out << TrackListing::Text(file, name);
        return kOk;
    }
    for (const std::string& w : file.warnings) err << kProgram << name << ": warning: " << w << "\n";

    const TrackFilter::Result filter = TrackFilter::Resolve(options.tracks, file);
    if (!filter.ok()) {
        err << kProgram << name << ": --tracks: " << filter.error << "\n";
        return kUsage;
    }
    const ImportedSong song = SongConverter::Convert(file, filter.keep, options.hands);
    for (const std::string& w : song.warnings) err << kProgram << name << ": warning: " << w << "\n";
    if (song.notes.empty()) {
        err << kProgram << name << ": no notes to play in the "
            << (options.tracks.empty() ? "file" : "chosen tracks") << "\n";
        return kBadInput;
    }

    const Joystick::PianoSong entry = CatalogEntryBuilder::Build(song, options);
    const SongDocumentWriter::Meta meta{entry.title, entry.artist,
                                        "imported from " + std::filesystem::path(name).filename().string() +
                                            "; hands " + song.handRule};
    if (!options.catalog.empty() && !Write(options.catalog, CatalogEntryBuilder::Text(entry), err)) return kUsage;
    if (options.output.empty()) {
        SongDocumentWriter::Write(song, meta, out);  // straight out, note by note
    } else if (const std::string problem = engine::AtomicFile::Write(
                   options.output, [&](std::ostream& file) { SongDocumentWriter::Write(song, meta, file); });
               !problem.empty()) {
        err << kProgram << problem << "\n";
        return kUsage;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "%zu notes (%d right, %d left), %.1f s, hands %s", song.notes.size(),
                  song.CountHand(1), song.CountHand(2), song.lengthSeconds, song.handRule.c_str());
    err << kProgram << name << ": " << summary << "\n";
    return kOk;
}

}  // namespace songimport
