#pragma once
// Direct scene loads by name (outside the navigation history), and the analytics event of a
// switch to the on-screen piano.
#include <string>

#include "engine/core/Component.h"

class SceneLoader : public engine::Component {
public:
    void LoadThisScene(const std::string& val);
    // Sends "Switched_ScreenPiano" with "Calibration Step" = type and selects the on-screen piano.
    void SendAmp(const std::string& type);
};
