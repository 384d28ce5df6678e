#pragma once
// The items placed in one row container, so a build never puts a song into a row twice.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

class SongItemProperties;

class CheckDuplicates : public engine::Component {
  public:
    std::vector<engine::Ref<SongItemProperties>> SongItemPropertieses;

    // True when an item of the row (one that still exists) carries this song id.
    [[nodiscard]] bool Holds(std::string_view songId) const;
};
