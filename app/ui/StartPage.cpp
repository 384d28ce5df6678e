#include "app/ui/StartPage.h"

#include "app/ui/NavigationController.h"

void StartPage::Start() { NavigationController::LoadScene(sceneKey); }
