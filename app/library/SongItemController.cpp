/*
 * Fills the rows of a library scene from the loaded song list. Start gives each row's container a
 * duplicate list and then starts the build task; a configuration success starts the build again.
 * The build makes an item per song, lets it set itself up, and Place moves it into the matching
 * rows and records it. The pivots are set last, because they depend on how many items each row
 * received.
 */
#include "app/library/SongItemController.h"

#include "app/content/JoystickController.h"
#include "app/ui/PopupController.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

void SongItemController::Awake() {
    // The later controller removes its whole object and leaves the instance reference to the first
    // one.
    if (instance && instance.Get() != this) {
        engine::Runtime::Current().Destroy(&gameObject());
        return;
    }
    instance = this;
}

void SongItemController::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the controller that stays.
    if (instance.Get() == this) instance = nullptr;
}

void SongItemController::Start() {
    for (SongItemLoader& row : listSongLoader) {
        engine::SceneObject* container = row.itemContainer.Get();
        if (!container) continue;
        // An existing list is reused, so rows that share a container also share its duplicate
        // check.
        CheckDuplicates* list = container->GetComponent<CheckDuplicates>();
        if (!list) list = &container->AddComponent<CheckDuplicates>();
        row.CheckForDuplicates = list;
    }
    StartTask(CreateSongItems(), "CreateSongItems");
}

void SongItemController::HandleConfigSuccess(const std::string&) {
    StartTask(CreateSongItems(), "CreateSongItems");
}

engine::Task SongItemController::CreateSongItems(const std::vector<Joystick::PianoSong>*) {
    listSongItemProperties.clear();
    // No song list loaded yet: nothing to place, the rows stay empty.
    JoystickController* client = JoystickController::instance.Get();
    if (client && itemTemplate) {
        const std::vector<Joystick::PianoSong>& songs = client->songsModel.data.songs;
        for (const Joystick::PianoSong& entry : songs) {
            // The item is made under the controller itself; Place moves it to a row, and one whose
            // category matches no row stays here.
            engine::SceneObject& object = itemTemplate(&transform());
            SongItemProperties* item = object.GetComponent<SongItemProperties>();
            if (!item) continue;
            // Must come before the row loop: it sets the songId that the duplicate check compares.
            item->SetupItem(entry);
            for (SongItemLoader& row : listSongLoader) {
                if (!row.loadThisCategory || row.songCategory != entry.category_id) continue;
                if (row.CheckForDuplicates && row.CheckForDuplicates->Holds(item->songId)) continue;
                Place(*item, row);
            }
        }
    }
    // Up to two items are centred, more are aligned to the left.
    for (SongItemLoader& row : listSongLoader) {
        engine::SceneObject* container = row.itemContainer.Get();
        if (auto* rect = container ? container->GetComponent<engine::RectTransform>() : nullptr)
            rect->pivot =
                row.songCount > 2 ? engine::Vector2{0, 0.5f} : engine::Vector2{0.5f, 0.5f};
    }
    // Runs even when there was no song list or template, so the loading panel does not stay up
    // over empty rows.
    if (PopupController* popups = PopupController::instance.Get())
        popups->ToggleLoadingPanel(false);
    co_return;
}

// Moves the item under the row's container, sizes it to the row and enters it in both the
// controller's list and the row's duplicate list. Nothing is counted when the container is gone.
void SongItemController::Place(SongItemProperties& item, SongItemLoader& row) {
    engine::SceneObject* container = row.itemContainer.Get();
    if (!container) return;
    ++row.songCount;
    engine::SceneObject& object = item.gameObject();
    object.transform().SetParent(&container->transform(), false);
    if (auto* rowRect = container->GetComponent<engine::RectTransform>()) {
        const float height =
            rowRect->LayoutRectOn(engine::UiLayout::ScreenWidth(), engine::UiLayout::ScreenHeight())
                .height;
        engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
        if (!rect) rect = &object.AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0.5f};
        rect->pivot = {0, 0.5f};
        // A row 330 high gives items of 200 by 330, since 330 / 1.65 = 200.
        rect->sizeDelta = {height / kItemAspect, height};
    }
    listSongItemProperties.emplace_back(&item);
    if (row.CheckForDuplicates) row.CheckForDuplicates->SongItemPropertieses.emplace_back(&item);
    // Shown after parenting and sizing, so an item from an inactive template first appears in its
    // place.
    object.SetActive(true);
}
