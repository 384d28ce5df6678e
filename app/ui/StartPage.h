#pragma once
// Opens the first page of the app through the navigation table once the start-up scene's
// managers have started (so the page is the first entry of the history). Without a page key it
// begins the song-list load of its object instead, which opens the page the learner left last
// (or the first tutorial) once the list has arrived.
#include <string>

#include "engine/core/Component.h"

class StartPage : public engine::Component {
public:
    std::string sceneKey = "dashboard";

    void Start() override;
};
