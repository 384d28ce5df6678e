/*
 * Turns page keys into scene loads and keeps the trail of visited keys. Start copies kSceneTable
 * into a static map, LoadScene and LoadPrevScene edit the static history, and both end in
 * LoadMapped. Keys are unknown until Start has run.
 */
#include "app/ui/NavigationController.h"

#include "app/ui/ApplicationQuit.h"
#include "app/ui/SceneTable.h"
#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

void NavigationController::Awake() {
    auto& rt = engine::Runtime::Current();
    if (instance && instance.Get() != this) {
        rt.Destroy(static_cast<engine::Component*>(this));
        return;
    }
    instance = this;
    rt.DontDestroyOnLoad(gameObject());
}

void NavigationController::Start() {
    // The map is static, so it is filled once and kept; a component that is not the kept instance
    // leaves it alone.
    if (instance.Get() != this || !dicoScenes.empty()) return;
    for (const SceneKey& e : kSceneTable) dicoScenes.emplace(std::string(e.key), std::string(e.scene));
}

void NavigationController::LoadScene(const std::string& sceneName) {
    if (!dicoScenes.contains(sceneName)) return;
    engine::Log::Info("scene name: " + sceneName);
    listPrevScenes.push_back(sceneName);
    LoadMapped(sceneName);
}

// From dashboard, profile, login a back step drops login and loads profile, leaving dashboard,
// profile. With fewer than two entries no scene is loaded.
void NavigationController::LoadPrevScene() {
    if (listPrevScenes.empty()) return;
    listPrevScenes.pop_back();
    if (listPrevScenes.empty()) return;
    LoadMapped(listPrevScenes.back());
}

void NavigationController::QuitApp() { ApplicationQuit::Request(); }

void NavigationController::LoadMapped(const std::string& key) {
    auto it = dicoScenes.find(key);
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    if (it == dicoScenes.end() || !rt) return;
    // The load replaces the current scene once ready; a later request takes over from it.
    (void)rt->LoadSceneAsync(it->second);
}
