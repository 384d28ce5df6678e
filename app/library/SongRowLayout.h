#pragma once
// Lays out a row container's shown children side by side, in sibling order, with a gap
// between them and vertically centred. A block that fits the row is centred in it; a longer one
// sits where the container's pivot says: pivot x 0 aligns it to the left edge, 0.5 centres it.
#include "engine/core/Component.h"

class SongRowLayout : public engine::Component {
  public:
    float spacing = 24;  // pixels between two items

    void LateUpdate() override { Arrange(); }
    void Arrange();
};
