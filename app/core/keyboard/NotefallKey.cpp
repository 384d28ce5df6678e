/*
 * Sets up one key from its scene object and note name: labels, lane background and, outside
 * ScreenPiano mode, the red label and logo that mark C4.
 */
#include "app/core/keyboard/NotefallKey.h"

#include "app/core/session/GameManager.h"
#include "engine/core/Runtime.h"

NotefallKey::NotefallKey(engine::SceneObject& go, std::string keyNote, int32_t i)
    : keyObject(&go), note(std::move(keyNote)), id(i) {
    keyProps = go.GetComponent<KeyProperties>();
    // Without the display component the key still keeps its object, note and id.
    if (!keyProps) return;
    if (keyProps->noteText) keyProps->noteText->text = note;
    if (keyProps->noteTxt) keyProps->noteTxt->text = note;
    keyProps->noteName = note;
    // The name's length tells naturals from sharps: "C4" has two characters, "C#4" three.
    keyProps->ChangeBgColor(keyProps->listBgColors[note.size() == 2 ? 0 : 1]);
    GameManager* gm = GameManager::Instance();
    if (gm && gm->gameMode == GameMode::ScreenPiano) return;
    if (note != "C4") return;
    if (keyProps->noteText) keyProps->noteText->color = engine::Color::Red();
    if (keyProps->logoClavora) {
        keyProps->logoClavora->SetActive(true);
        const std::string& scene = engine::Runtime::Current().ActiveScene().name();
        if (scene == "Calibration + Notefall" || scene == "Calibration + Notefall Training")
            keyProps->logoClavora->transform().localPosition = {-0.0042f, 0.0023f, -0.02895f};
    }
}
