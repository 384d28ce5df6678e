/*
 * Claims the shared instance and parses the selected song text anew on each call.
 */
#include "app/core/song/SongPartition.h"

#include "app/core/session/SingleInstance.h"
#include "engine/log/Log.h"

void SongPartition::Start() {
    ClaimInstance(instance, this);
}

net::JsonNode SongPartition::getSongOffline() const {
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty list
    // fails the size test even at index 0.
    if (PlayedSongID < 0 || static_cast<size_t>(PlayedSongID) >= listSongs.size()) {
        engine::Log::Error("SongPartition: no song at index " + std::to_string(PlayedSongID));
        return {};
    }
    auto parsed = net::JsonNode::Parse(listSongs[static_cast<size_t>(PlayedSongID)]);
    if (!parsed.ok) {
        engine::Log::Error("SongPartition: song " + std::to_string(PlayedSongID) + " is not JSON: " + parsed.error);
        return {};
    }
    return parsed.node;
}
