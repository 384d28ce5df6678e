/*
 * Builds three text lines on a canvas and refreshes them every frame from the score manager, the
 * real piano's state and the PC keyboard's octave. The hud keeps a plain pointer to the piano
 * passed to Create, so that piano must outlive it.
 */
#include "app/desktop/PlayHud.h"

#include <cmath>
#include <string>

#include "app/play/RealPianoKeys.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/scenes/UiContent.h"

PlayHud& PlayHud::Create(const PcKeyboardPiano& piano) {
    engine::Canvas& canvas = scenes::CanvasObject("DesktopHud", 5);
    engine::Transform* root = &canvas.transform();
    auto& hud = canvas.gameObject().AddComponent<PlayHud>();
    hud.piano_ = &piano;
    hud.score = &scenes::LabelObject("HudScore", root, "", {0, 1}, {180, -40}, 22);
    hud.accuracy = &scenes::LabelObject("HudAccuracy", root, "", {0, 1}, {180, -74}, 16);
    hud.hint = &scenes::LabelObject("HudKeys", root, "", {0.5f, 0}, {0, 20}, 13);
    hud.score->color = engine::Color::FromBytes(255, 214, 102);
    hud.accuracy->color = engine::Color::FromBytes(200, 206, 222);
    hud.hint->color = engine::Color::FromBytes(150, 158, 180);
    return hud;
}

void PlayHud::Update() {
    const ScreenPiano_ScoreManager* s = ScreenPiano_ScoreManager::Instance.Get();
    const float got = s ? s->CurrentScore : 0, total = s ? s->TotalScore : 0;
    // A real piano not heard yet has no score of its own to show.
    const RealPianoKeys* heard = RealPianoKeys::instance.Get();
    // Without a RealPianoKeys instance the score is shown from the start.
    const bool shown = !heard || heard->Listened();
    if (score)
        score->text =
            shown ? "Score " + std::to_string(ScreenPiano_ScoreManager::RoundHalfEven(got)) : "";
    if (accuracy) {
        // Capped at 100: 45 of 60 gives 75. A total of zero is never divided by and shows as a
        // dash.
        const long pct = total > 0 ? std::lround(std::fmin(1.0f, got / total) * 100) : 0;
        accuracy->text = !shown      ? ""
                         : total > 0 ? "Accuracy " + std::to_string(pct) + " %"
                                     : "Accuracy -";
    }
    // shownOctave_ starts at -1, which no octave equals, so the first frame writes the hint; later
    // it is rebuilt only after a change.
    if (hint && piano_ && shownOctave_ != piano_->Octave()) {
        shownOctave_ = piano_->Octave();
        const int o = shownOctave_;
        hint->text = "PC keys: Z-M play C" + std::to_string(o) + "-B" + std::to_string(o) +
                     ", Q-I play C" + std::to_string(o + 1) + "-C" + std::to_string(o + 2) +
                     "   - / = change octave";
    }
}
