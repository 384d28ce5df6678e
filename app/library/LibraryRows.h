#pragma once
// Scene parts shared by the library scenes: a row of song items under a caption, and the
// scene's SongItemController over its rows with the song item card as template.
#include <string>
#include <vector>

#include "app/library/SongItemController.h"
#include "app/library/SongItemLoader.h"
#include "engine/core/Transform.h"

class LibraryRows {
  public:
    // Pixels between two items of a row, and from the row's ends to its page's edges.
    static constexpr float kSpacing = 24;
    static constexpr float kMargin = 40;

    // A caption and below it the row container "Row: <category>" spanning the parent's width
    // (less the margins) between the heights `bottom` and `top` (fractions of the parent).
    static SongItemLoader AddRow(engine::Transform* parent, const std::string& category,
                                 const std::string& caption, float bottom, float top);

    // "SongItemController" with the rows and the song item card.
    static SongItemController& AddController(std::vector<SongItemLoader> rows);
};
