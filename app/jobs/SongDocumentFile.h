#pragma once
// Reads a song document from a file and checks its shape ("data" object with an "Items"
// array). Problems come back as one line of text naming the file.
#include <filesystem>
#include <string>

#include "net/JsonNode.h"

struct SongDocumentFile {
    net::JsonNode document;
    std::string error;  // empty when the document can be played

    [[nodiscard]] bool ok() const { return error.empty(); }
    [[nodiscard]] static SongDocumentFile Read(const std::filesystem::path& path);
};
