/*
 * Remembers the latest left-hand and right-hand selection of a play scene, then turns them into
 * integers in the settings store when SaveInfo is called. Both steps derive the prefix from the
 * active scene, and do nothing outside the three play scenes.
 */
#include "app/account/UserPreferenceSaving.h"

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"
#include "engine/settings/SettingsStore.h"

std::string UserPreferenceSaving::ScenePrefix(const std::string& sceneName) {
    if (sceneName == "ScreenPiano") return "S";
    if (sceneName == "Calibration + Notefall") return "R";
    if (sceneName == "Calibration + Notefall Training") return "RT";
    return {};
}

void UserPreferenceSaving::SaveUserPreference(const std::string& selection) {
    const std::string prefix = ScenePrefix(engine::Runtime::Current().ActiveScene().name());
    if (prefix.empty()) return;
    engine::Log::Info((prefix == "S" ? "Printing selection screenpiano " : "Printing selection realpiano ") +
                      selection);
    if (selection == prefix + "_Lh_On" || selection == prefix + "_Lh_Off")
        LH_selectionInfo = selection;
    else if (selection == prefix + "_Rh_On" || selection == prefix + "_Rh_Off")
        RH_selectionInfo = selection;
}

void UserPreferenceSaving::SaveInfo() {
    const std::string prefix = ScenePrefix(engine::Runtime::Current().ActiveScene().name());
    if (prefix.empty()) return;
    auto& store = engine::SettingsStore::Current();
    // In the scene with prefix "R", the selection "R_Lh_On" stores 2 under "R_LH_Hand". A
    // selection that is empty or carries another scene's prefix matches neither test, so the
    // stored value stays.
    auto write = [&](const std::string& selection, const char* hand, const char* key) {
        if (selection == prefix + "_" + hand + "_On")
            store.SetInt(prefix + key, 2);
        else if (selection == prefix + "_" + hand + "_Off")
            store.SetInt(prefix + key, 1);
    };
    write(LH_selectionInfo, "Lh", "_LH_Hand");
    write(RH_selectionInfo, "Rh", "_RH_Hand");
}
