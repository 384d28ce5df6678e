#pragma once
// The song item of the library scenes: a card with the cover on top, title and artist below
// it, three filled and two empty stars, and a play button that is shown by the item's setup.
// Children are placed by fractions of the card, so the card may be sized freely (the library
// makes it as high as its row and 1/1.65 as wide).
#include "engine/core/ObjectTemplate.h"

class SongItemTemplate {
  public:
    // Object names inside a card.
    static constexpr const char* kCover = "Cover";
    static constexpr const char* kTitle = "Title";
    static constexpr const char* kArtist = "Artist";
    static constexpr const char* kPlayButton = "PlayButton";

    // Builds one card under `parent` with its SongItemProperties wired up.
    static engine::SceneObject& Build(engine::Transform* parent);
    [[nodiscard]] static engine::ObjectTemplate Template() { return &Build; }
};
