#pragma once
// The navigation component of a page: its buttons call these, and each forwards to the
// long-lived managers.
#include <functional>
#include <string>

#include "engine/core/Component.h"

class TinyNavigationController : public engine::Component {
public:
    // Signs the learner out of the cloud account. Installed by the cloud account service when
    // it starts; until then Logout() does nothing.
    static inline std::function<void()> cloudLogout;

    void LoadScene(const std::string& scene);
    void LoadPrevScene();
    void DeletePrefs();
    void Logout();
    // Loads the active scene again by its build index, without touching the history.
    void ReloadScene();
    // Back to the calibration of the real-piano scene that is running.
    void Recalibrate();
};
