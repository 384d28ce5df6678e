#pragma once
// Shows the PC keyboard's mapping on the on-screen keys: while a play scene's keyboard is shown,
// each key a PC key plays is labelled with that key (Z, S, X, ... in an accent colour, larger
// than the note names), and the other keys keep their note names. Relabels when the octave
// shifts or a new keyboard is built.
#include <vector>

#include "app/desktop/PcKeyboardPiano.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"

class KeyboardMaker;

class KeyLabels {
  public:
    static constexpr float kMappedFontSize = 15;

    explicit KeyLabels(const PcKeyboardPiano& piano) : piano_(piano) {}

    // Once a frame.
    void Update();
    // Keys showing a PC key now.
    [[nodiscard]] int MappedCount() const { return mapped_; }

  private:
    struct Label {
        engine::Ref<engine::Text> text;
        std::string note;  // the key's own label
        engine::Color color;
        float fontSize;
        bool black;
    };
    void Collect(KeyboardMaker& keyboard);
    void Apply();

    const PcKeyboardPiano& piano_;
    engine::Ref<KeyboardMaker> keyboard_;
    int octave_ = -1;
    int mapped_ = 0;
    std::vector<Label> labels_;
};
