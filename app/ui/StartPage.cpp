/*
 * Opens sceneKey through NavigationController, whose map must already be filled, or starts the
 * song-list load.
 */
#include "app/ui/StartPage.h"

#include "app/content/SongListLoader.h"
#include "app/ui/NavigationController.h"

void StartPage::Start() {
    if (!sceneKey.empty()) {
        NavigationController::LoadScene(sceneKey);
    } else if (auto* songs = GetComponent<SongListLoader>()) {
        songs->Begin();
    }
}
