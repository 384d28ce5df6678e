#pragma once
// The popups of a play scene, laid out on a screen-space canvas: the song popup at the top,
// the results popup (cover, title, artist, percentage bar, five stars, score and its four
// buttons), the option menu, the rating and feedback requests and the encouraging words.
// They are wired into the scene's popup manager and feedback manager.
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

class UI_PopUpScreenManager;
class FeedbackManager;
class UI_RealPianoPopUpScreen;

namespace scenes {

struct ResultsPopupObjects {
    engine::SceneObject* canvas = nullptr;
    UI_PopUpScreenManager* popup = nullptr;
    FeedbackManager* feedback = nullptr;
    std::vector<engine::Button*> ratingStars;  // one to five stars
    engine::Button* ratingClose = nullptr;
    engine::Button* discord = nullptr;
    engine::Button* whatsapp = nullptr;
    engine::Button* survey = nullptr;
    engine::Button* noThanks = nullptr;
};

// Builds the popups into the active scene and wires them into the UI_PopUpScreenManager and
// FeedbackManager of `managers` (each added there when missing).
ResultsPopupObjects AddResultsPopup(engine::SceneObject& managers);

// The real-piano scenes' results popup, hidden until the scene shows it at the song's end.
UI_RealPianoPopUpScreen& AddRealPianoResultsPopup();

}  // namespace scenes
