#pragma once
// Page-to-page navigation: short scene keys map to the build's scene names, and the keys
// visited are kept (oldest first, the last one is the current page) so that a back step can
// return to the previous page. The first instance survives scene loads; a later one removes
// only its own component.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class NavigationController : public engine::Component {
public:
    static inline engine::Ref<NavigationController> instance;
    static inline std::map<std::string, std::string> dicoScenes;
    static inline std::vector<std::string> listPrevScenes;

    void Awake() override;
    void Start() override;

    // Appends the key to the history and loads its scene; a key the table lacks does nothing.
    static void LoadScene(const std::string& sceneName);
    // Drops the current page and loads the one before it, which stays in the history.
    static void LoadPrevScene();
    static void QuitApp();

private:
    static void LoadMapped(const std::string& key);
};
