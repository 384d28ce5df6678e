#pragma once
// Switches between the panels of one page: when it starts only the first entry's panel shows;
// a click on an entry's button replaces that entry's panel by the next one.
#include <vector>

#include "app/ui/PanelUI.h"
#include "engine/core/Component.h"

class SimplePanelNavigator : public engine::Component {
public:
    std::vector<PanelUI> listPanels;

    void Start() override;
    // Bound to the buttons of the entries (the page builder passes each its own button).
    void GotoPanel(engine::Button* clickedBtn);
};
