#pragma once
// Opens the on-screen piano play scene directly, outside the navigation history.
#include "engine/core/Component.h"

class LoadScreenPiano : public engine::Component {
public:
    void LoadScenePiano();
};
