#pragma once
// One entry of the dashboard's side menu: the menu button's transform (where the selection
// marker goes) and the page it shows.
#include "app/ui/TweenUI.h"
#include "engine/core/Transform.h"

struct dashboardPage {
    engine::Ref<engine::Transform> button;
    engine::Ref<TweenUI> page;
};
