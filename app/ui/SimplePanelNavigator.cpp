/*
 * Shows one panel at a time by switching scene objects on and off along the entries of listPanels.
 */
#include "app/ui/SimplePanelNavigator.h"

#include "app/core/audio/AudioManager.h"

namespace {

void Show(const engine::Ref<engine::SceneObject>& panel, bool on) {
    if (engine::SceneObject* p = panel.Get()) p->SetActive(on);
}

}  // namespace

void SimplePanelNavigator::Start() {
    for (const PanelUI& e : listPanels) Show(e.currentPanel, false);
    // Shown after all are hidden, so the first panel stays visible even if a later entry names it
    // too.
    if (!listPanels.empty()) Show(listPanels.front().currentPanel, true);
}

void SimplePanelNavigator::GotoPanel(engine::Button* clickedBtn) {
    if (!clickedBtn) return;
    for (const PanelUI& e : listPanels) {
        if (e.btn.Get() != clickedBtn) continue;
        Show(e.currentPanel, false);
        Show(e.nextPanel, true);
        if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("clic");
    }
}
