#pragma once
// Lays out a row container's shown children side by side, in sibling order, with a gap
// between them and vertically centred. The container's pivot says where the block of items
// sits in the row: pivot x 0 aligns it to the left edge, 0.5 centres it.
#include "engine/core/Component.h"

class SongRowLayout : public engine::Component {
  public:
    float spacing = 24;  // pixels between two items

    void LateUpdate() override { Arrange(); }
    void Arrange();
};
