#pragma once
// Opens the first page of the app through the navigation table once the start-up scene's
// managers have started (so the page is the first entry of the history).
#include <string>

#include "engine/core/Component.h"

class StartPage : public engine::Component {
public:
    std::string sceneKey = "dashboard";

    void Start() override;
};
