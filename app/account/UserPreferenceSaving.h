#pragma once
// Stores the play scene's per-hand display choices under keys of that scene.
#include <string>

#include "engine/core/Component.h"

class UserPreferenceSaving : public engine::Component {
public:
    std::string LH_selectionInfo;
    std::string RH_selectionInfo;

    void SaveUserPreference(const std::string& selection);
    // Writes the hands' keys (2 for an "_On" selection, 1 for "_Off"); does not flush.
    void SaveInfo();

    // "S", "R" or "RT" for the three play scenes, empty elsewhere.
    [[nodiscard]] static std::string ScenePrefix(const std::string& sceneName);
};
