#pragma once
// The page before a play ("Choose how to play"): the on-screen piano, or the real piano in one of
// its styles ("Easy", "Medium", "Performance") with the size of its keyboard. The choice goes to
// the game manager through the mode buttons' SurfaceEvent, the keyboard size to the user's
// preferences; the style decides the real-piano scene ("ar mode" for Performance, else
// "ar modeTraining"). Reopened, the page shows the choice the game manager still holds and the
// stored keyboard size.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class SurfaceEvent;

class UI_pagePrecalibration : public engine::Component {
public:
    static constexpr std::array<int, 6> kKeyboardSizes{25, 37, 49, 61, 76, 88};
    static constexpr std::array<const char*, 3> kStyles{"Easy", "Medium", "Performance"};

    bool isPerformanceMode = false;  // logged only
    engine::Ref<SurfaceEvent> surfaceEvent;
    // Scene settings: one button per style and per keyboard size (in the orders above), and
    // the start button of the real piano.
    std::array<engine::Ref<engine::Button>, 3> styleButtons;
    std::array<engine::Ref<engine::Button>, 6> sizeButtons;
    engine::Ref<engine::Button> startRealPianoBtn;

    void Start() override;

    // The on-screen piano: mode ScreenPiano (and the keyboard size, when one was picked here),
    // then the loader scene (outside the history).
    void ChooseScreenPiano();
    // A real-piano style: mode RealPiano with that style and difficulty.
    void ChooseStyle(const std::string& style);
    void ChooseKeyboardSize(int kb) {
        keyboardSize_ = kb;
        sizeChosen_ = true;
        Refresh();
    }
    // Reports and stores the keyboard size, then opens the real-piano scene of the style.
    void SaveKeyboardSize(int kb);
    // Stores the keyboard size only.
    void LoadScreenPiano(int kb);

    // The real-piano style the game manager holds ("" when none is chosen).
    [[nodiscard]] static std::string ChosenStyle();
    [[nodiscard]] int keyboardSize() const { return keyboardSize_; }

private:
    void Refresh();
    int keyboardSize_ = 88;  // shown until the learner picks one; the stored size when there is one
    bool sizeChosen_ = false;
};
