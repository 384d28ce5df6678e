#pragma once
// Reads a song document from a file and checks its shape ("data" object with an "Items"
// array). Problems come back as one line of text naming the file.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "net/JsonNode.h"

struct SongDocumentFile {
    net::JsonNode document;
    std::string error;  // empty when the document can be played

    [[nodiscard]] bool ok() const { return error.empty(); }
    [[nodiscard]] static SongDocumentFile Read(const std::filesystem::path& path);

    // Reads the file and makes it the current song of the configuration store (as a downloaded
    // song is), under the file's name. The song id, or empty after one line on `err`.
    [[nodiscard]] static std::string LoadAsCurrentSong(const std::filesystem::path& path, std::ostream& err,
                                                       net::JsonNode* document = nullptr);
};
