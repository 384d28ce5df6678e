#pragma once
// One row of a library scene: which category it shows, where its items go, and what the build
// has placed there.
#include <cstdint>
#include <string>

#include "app/library/CheckDuplicates.h"
#include "engine/core/SceneObject.h"

struct SongItemLoader {
    bool loadThisCategory = true;  // the row takes part in the build
    std::string songCategory;      // entries whose category_id equals this (exactly)
    engine::Ref<engine::SceneObject> itemContainer;   // items become its children
    engine::Ref<CheckDuplicates> CheckForDuplicates;  // the container's placed items
    int32_t songCount = 0;                            // items placed in the row so far
};
