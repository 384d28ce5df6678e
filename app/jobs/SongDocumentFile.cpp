/*
 * Turns a path into a parsed song document or one printable error line. Read goes through a
 * size-capped read, the JSON parse and two shape checks; the first step that fails sets the error
 * and ends it. LoadAsCurrentSong builds on Read and writes to the shared configuration store after
 * a full success, so a failed load leaves the current song as it was.
 */
#include "app/jobs/SongDocumentFile.h"

#include "app/content/JoystickConfigs.h"

#include <cstring>
#include <ostream>

#include "engine/io/CappedReader.h"
#include "engine/io/TerminalText.h"

namespace {
// Song documents are a few megabytes at most; anything far larger is not one.
constexpr size_t kMaxDocumentBytes = 256u * 1024u * 1024u;
}

SongDocumentFile SongDocumentFile::Read(const std::filesystem::path& path) {
    SongDocumentFile out;
    // A path can hold control characters, so the messages use this escaped form while the raw path
    // opens the file.
    const std::string name = engine::TerminalText::Escape(path.string());
    using Status = engine::CappedReader::Status;
    const engine::CappedReader::Result read = engine::CappedReader::Read(path, {kMaxDocumentBytes});
    switch (read.status) {
        case Status::Ok:
            break;
        case Status::IsDirectory:
            out.error = name + ": is a directory, not a song document";
            return out;
        case Status::TooLarge:
            out.error = name + ": file too large for a song document (more than " +
                        std::to_string(kMaxDocumentBytes) + " bytes)";
            return out;
        case Status::TimedOut:
            out.error = name + ": cannot read song file: no data came for too long";
            return out;
        case Status::CannotOpen:
        case Status::ReadError:
            out.error = name + ": cannot read song file: " + std::strerror(read.errnum);
            return out;
    }
    auto parsed = net::JsonNode::Parse(read.bytes);
    if (!parsed.ok) {
        // The parser quotes the bytes it stopped at: they may be anything.
        out.error = name + ": malformed JSON: " + engine::TerminalText::Escape(parsed.error);
        return out;
    }
    if (!parsed.node["data"].IsObject()) {
        out.error = name + ": no \"data\" object in the song document";
        return out;
    }
    // An empty array passes: this checks the shape, not whether there is a note to play.
    if (!parsed.node["data"]["Items"].IsArray()) {
        out.error = name + ": no \"Items\" array under \"data\" in the song document";
        return out;
    }
    out.document = parsed.node;
    return out;
}

std::string SongDocumentFile::LoadAsCurrentSong(const std::filesystem::path& path, std::ostream& err,
                                                net::JsonNode* document) {
    SongDocumentFile file = Read(path);
    if (!file.ok()) {
        err << "clavora: " << file.error << "\n";
        return {};
    }
    // The id is the file name without its last extension: songs/waltz.v2.json gives waltz.v2.
    // Files of the same name in different folders share an id, and the later load replaces the
    // earlier document.
    std::string songId = path.stem().string();
    // An empty return means failure to the caller, so a success must have some id.
    if (songId.empty()) songId = "song";
    JoystickConfigs::currentSongId = songId;
    JoystickConfigs::dicoSongs[songId] = file.document;
    if (document) *document = file.document;
    return songId;
}
