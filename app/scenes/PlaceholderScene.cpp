/*
 * Builds a simple page on a fresh canvas, whose root also carries the navigation and scene loader
 * that the buttons call. The back button and keyed links go through navigation, while direct links
 * go to the loader.
 */
#include "app/scenes/PlaceholderScene.h"

#include "app/scenes/PageCanvas.h"
#include "app/scenes/UiContent.h"
#include "app/ui/SceneLoader.h"
#include "app/ui/TinyNavigationController.h"

namespace scenes {

void BuildPlaceholder(engine::Scene&, const PlaceholderPage& page) {
    engine::SceneObject& root = PageCanvas();
    auto& nav = root.AddComponent<TinyNavigationController>();
    auto& loader = root.AddComponent<SceneLoader>();

    LabelObject("Title", &root.transform(), page.title, {0.5f, 1}, {0, -80}, 28);
    engine::Button& back = ButtonObject("BackButton", &root.transform(), "Back", {0, 1}, {110, -40}, {160, 48});
    back.onClick.AddListener([&nav] { nav.LoadPrevScene(); });

    // Links run downwards from the top edge: the first sits at -180, the third at -324.
    float y = -180;
    for (const PageLink& link : page.links) {
        engine::Button& b = ButtonObject("Link: " + link.label, &root.transform(), link.label, {0.5f, 1}, {0, y});
        // The target is copied into the handler, which outlives this loop; nav and loader are held
        // by reference and live on the page's root.
        if (link.direct)
            b.onClick.AddListener([&loader, scene = link.target] { loader.LoadThisScene(scene); });
        else
            b.onClick.AddListener([&nav, key = link.target] { nav.LoadScene(key); });
        y -= 72;
    }
}

void RegisterPlaceholder(engine::Runtime& rt, const std::string& sceneName, PlaceholderPage page) {
    rt.RegisterScene(sceneName, [page = std::move(page)](engine::Scene& scene) { BuildPlaceholder(scene, page); });
}

}  // namespace scenes
