/*
 * Runs one import from arguments to exit status. Run parses the options, reads the file into
 * memory and parses it; with --info it prints the track listing and stops there. Otherwise the
 * kept tracks become an ImportedSong, from which the catalogue entry and the song document are
 * written. Each stage returns early on failure with a message on `err`, so `out` carries only the
 * help text, the listing or the document.
 */
#include "tools/import/ImportCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "engine/io/AtomicFile.h"
#include "engine/io/CappedReader.h"
#include "engine/io/TerminalText.h"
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

// The whole file (of any kind: a FIFO or a device is read up to the limit too), or an error
// text naming it.
bool ReadBytes(const std::string& path, std::string& bytes, std::string& error) {
    using Status = engine::CappedReader::Status;
    // The escaped form is for messages only; the file itself is opened with the path as given.
    const std::string name = engine::TerminalText::Escape(path);
    engine::CappedReader::Result read = engine::CappedReader::Read(path, {ImportCommand::kMaxFileBytes});
    switch (read.status) {
        case Status::Ok:
            bytes = std::move(read.bytes);
            return true;
        case Status::IsDirectory:
            error = name + ": is a directory, not a MIDI file";
            return false;
        case Status::TooLarge:
            error = name + ": more than " + std::to_string(ImportCommand::kMaxFileBytes) +
                    " bytes is too large for a MIDI file";
            return false;
        case Status::TimedOut:
            error = name + ": cannot read: no data came for too long";
            return false;
        // These two share the message below, the only one that takes its reason from errnum.
        case Status::CannotOpen:
        case Status::ReadError:
            break;
    }
    error = name + ": cannot read: " + std::strerror(read.errnum);
    return false;
}

bool Write(const std::string& path, const std::string& text, std::ostream& err) {
    // An empty text from AtomicFile means the file was written.
    const std::string problem = engine::AtomicFile::Write(path, std::vector<uint8_t>(text.begin(), text.end()));
    if (problem.empty()) return true;
    err << kProgram << engine::TerminalText::Escape(problem) << "\n";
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
    const std::string name = engine::TerminalText::Escape(options.input);

    std::string bytes;
    std::string problem;
    if (!ReadBytes(options.input, bytes, problem)) {
        err << kProgram << problem << "\n";
        return kBadInput;
    }
    MidiReader::Result read =
        MidiReader::Read({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, options.maxNotes);
    // Swapping with an empty temporary gives the buffer back now, which clear() need not do. The
    // result can outlive it because MidiFile keeps its own strings and vectors.
    std::string().swap(bytes);  // the file's bytes are not needed past the read
    if (!read.ok()) {
        err << kProgram << name << ": " << engine::TerminalText::Escape(read.error->Text()) << "\n";
        return kBadInput;
    }
    const MidiFile& file = read.file;
    // Comes before the file's warnings and the track choice, so --info neither prints those
    // warnings nor checks --tracks, and it writes no output file.
    if (options.info) {
        out << TrackListing::Text(file, name);
        return kOk;
    }
    for (const std::string& w : file.warnings)
        err << kProgram << name << ": warning: " << engine::TerminalText::Escape(w) << "\n";

    // Must run before the conversion, which empties the note lists of the tracks `file` refers to.
    const TrackFilter::Result filter = TrackFilter::Resolve(options.tracks, file);
    if (!filter.ok()) {
        err << kProgram << name << ": --tracks: " << engine::TerminalText::Escape(filter.error) << "\n";
        return kUsage;
    }
    // The file's notes go as they are converted: a large file's notes are held once, not twice.
    const ImportedSong song = SongConverter::Convert(std::move(read.file), filter.keep, options.hands);
    for (const std::string& w : song.warnings)
        err << kProgram << name << ": warning: " << engine::TerminalText::Escape(w) << "\n";
    // Tested on the converted song, so a file holding only drum notes or notes off the keyboard
    // ends here too, after the warnings that say what was left out.
    if (song.notes.empty()) {
        err << kProgram << name << ": no notes to play in the "
            << (options.tracks.empty() ? "file" : "chosen tracks") << "\n";
        return kBadInput;
    }

    // Built even without --catalog, because the song document takes its title and artist from it.
    const Joystick::PianoSong entry = CatalogEntryBuilder::Build(song, options);
    const SongDocumentWriter::Meta meta{entry.title, entry.artist,
                                        "imported from " + std::filesystem::path(options.input).filename().string() +
                                            "; hands " + song.handRule};
    // The catalogue entry goes first; if it fails, no song document is written.
    if (!options.catalog.empty() && !Write(options.catalog, CatalogEntryBuilder::Text(entry), err)) return kUsage;
    if (options.output.empty()) {
        SongDocumentWriter::Write(song, meta, out);  // straight out, note by note
        // Flushing before the test brings out a failure that would otherwise stay hidden in the
        // buffer.
        out << std::flush;
        if (!out) {
            err << kProgram << "cannot write the song document to standard output\n";
            return kUsage;
        }
    } else if (const std::string problem = engine::AtomicFile::Write(
                   options.output, [&](std::ostream& file) { SongDocumentWriter::Write(song, meta, file); });
               !problem.empty()) {
        // This `problem` is the one declared in the condition above and hides the outer variable.
        err << kProgram << engine::TerminalText::Escape(problem) << "\n";
        return kUsage;
    }
    char summary[160];
    // 1 and 2 are the right-hand and left-hand channels. snprintf cuts a line that would not fit
    // the buffer.
    std::snprintf(summary, sizeof summary, "%zu notes (%d right, %d left), %.1f s, hands %s", song.notes.size(),
                  song.CountHand(1), song.CountHand(2), song.lengthSeconds, song.handRule.c_str());
    err << kProgram << name << ": " << summary << "\n";
    return kOk;
}

}  // namespace songimport
