/*
 * Ties a key's scene object to its note name and display component; keyProps is null when the
 * object has no KeyProperties.
 */
#pragma once
// One key of the falling-notes keyboard.
#include <string>

#include "app/core/keyboard/KeyProperties.h"

struct NotefallKey {
    KeyProperties* keyProps = nullptr;
    engine::Ref<engine::SceneObject> keyObject;
    std::string note;
    int32_t id = 0;
    float pitch = 0, pitchHigh = 0, pitchLow = 0;
    int32_t spectrumID = 0;
    bool isVisible = false;

    NotefallKey(engine::SceneObject& go, std::string keyNote, int32_t i);
};
