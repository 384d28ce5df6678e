#pragma once
// The buttons of the mode pages: the choice between the on-screen piano and the real piano, and
// of the real-piano style ("Easy", "Medium", "Performance"), kept in the game manager and
// reported to analytics.
#include <string>

#include "engine/core/Component.h"

class StoreSong;

class SurfaceEvent : public engine::Component {
public:
    // The song events sender that reports the choice; the scene's one when unset.
    engine::Ref<StoreSong> storeSong;

    // "ScreenPiano" or "RealPiano".
    void Game_Mode(const std::string& mode);
    // "Easy", "Medium" or "Performance".
    void Game_Style(const std::string& style);
    // Logs the button's name, resets the mode, style and difficulty, and sends the event `e`.
    void SendEventToAmplitude(const std::string& e);

private:
    StoreSong* Sender();
};
