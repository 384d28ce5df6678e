/*
 * Searches a row's placed items for a song id, skipping references that are empty.
 */
#include "app/library/CheckDuplicates.h"

#include "app/library/SongItemProperties.h"

bool CheckDuplicates::Holds(std::string_view songId) const {
    for (const engine::Ref<SongItemProperties>& item : SongItemPropertieses)
        if (item && item->songId == songId) return true;
    return false;
}
