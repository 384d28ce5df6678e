#include "app/core/batches/camManager.h"

void camManager::IntroCamAnim() {
    if (gameCamera) gameCamera->gameObject().SetActive(false);
    if (introCamera) introCamera->gameObject().SetActive(true);
}

void camManager::IngameCamera() {
    // The intro switch deactivated the game camera's object: enabling the component alone
    // would leave the game view dark.
    if (gameCamera) {
        gameCamera->gameObject().SetActive(true);
        gameCamera->SetEnabled(true);
    }
    if (introCamera) introCamera->SetEnabled(false);
}
