#pragma once
// The play scene's overlay in the window: the score and the accuracy so far at the top left,
// and how the PC keyboard plays at the bottom. Added to a play scene with on-screen keys, and
// to the real-piano scenes, where the score shows once the play is heard (RealPianoKeys); it
// takes no pointer, so touches go through it to the keys.
#include "app/desktop/PcKeyboardPiano.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class PlayHud : public engine::Component {
  public:
    // Builds the overlay into the active scene.
    static PlayHud& Create(const PcKeyboardPiano& piano);

    void Update() override;

    engine::Ref<engine::Text> score, accuracy, hint;

  private:
    const PcKeyboardPiano* piano_ = nullptr;
    int shownOctave_ = -1;
};
