#pragma once
// Lays out a row container's shown children side by side, in sibling order, with a gap
// between them and vertically centred. A block that fits the row is centred in it. A longer
// row scrolls: it shows the items that fit from `first` on, starting at the row's left edge,
// and its two scroll buttons (when given) move it by one item; the items scrolled out are
// scaled to nothing (not drawn, not hit).
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class SongRowLayout : public engine::Component {
  public:
    float spacing = 24;  // pixels between two items
    int first = 0;       // the first item shown when the row scrolls
    engine::Ref<engine::Button> scrollBack, scrollOn;  // scene settings; left out of the items

    void Start() override;
    void LateUpdate() override { Arrange(); }
    void Arrange();
    void Scroll(int items);
    // How many items the row shows now (all of them when they fit).
    [[nodiscard]] int Shown() const { return shown_; }
    [[nodiscard]] int Count() const { return count_; }

  private:
    int shown_ = 0, count_ = 0;
};
