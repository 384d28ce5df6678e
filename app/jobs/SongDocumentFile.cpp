#include "app/jobs/SongDocumentFile.h"

#include "app/content/JoystickConfigs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {
// Song documents are a few megabytes at most; anything far larger is not one.
constexpr std::uintmax_t kMaxDocumentBytes = 256u * 1024u * 1024u;
}

SongDocumentFile SongDocumentFile::Read(const std::filesystem::path& path) {
    SongDocumentFile out;
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        out.error = name + ": is a directory, not a song document";
        return out;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxDocumentBytes) {
        out.error = name + ": file too large for a song document (" + std::to_string(size) + " bytes)";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = name + ": cannot read song file: " + std::strerror(errno);
        return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        out.error = name + ": cannot read song file";
        return out;
    }
    auto parsed = net::JsonNode::Parse(text.str());
    if (!parsed.ok) {
        out.error = name + ": malformed JSON: " + parsed.error;
        return out;
    }
    if (!parsed.node["data"].IsObject()) {
        out.error = name + ": no \"data\" object in the song document";
        return out;
    }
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
    std::string songId = path.stem().string();
    if (songId.empty()) songId = "song";
    JoystickConfigs::currentSongId = songId;
    JoystickConfigs::dicoSongs[songId] = file.document;
    if (document) *document = file.document;
    return songId;
}
