#pragma once
// Song documents held by the scene itself, for playing without the configuration store.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "net/JsonNode.h"

class SongPartition : public engine::Component {
public:
    static inline engine::Ref<SongPartition> instance;

    std::vector<std::string> listSongs;  // song document texts (scene setting)
    int32_t PlayedSongID = 0;

    void Start() override;
    // The parsed document of listSongs[PlayedSongID]; an empty node (with an error line) when
    // the index is out of range or the text is not JSON.
    [[nodiscard]] net::JsonNode getSongOffline() const;
};
