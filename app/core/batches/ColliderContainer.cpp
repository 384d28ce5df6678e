/*
 * Tracks the bars inside a trigger volume and turns each change into grid, feedback and view
 * updates. An entering bar joins visibleObjectList and records the accuracy. A leaving bar that
 * BatchMaker lists as a batch end moves the grid on through NotefallController. Update drops bars
 * whose mesh object was hidden, then sets GridTransition's isBirdView from whether the list is
 * empty.
 */
#include "app/core/batches/ColliderContainer.h"

#include <algorithm>

#include "app/core/batches/BatchMaker.h"
#include "app/core/batches/GridTransition.h"
#include "app/core/notes/NoteProperties.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/session/GameManager.h"
#include "app/play/FeedbackManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TouchObj.h"
#include "app/play/TrainingMode.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace {

// Tests the mesh child's own active flag, so a bar whose renderer alone is switched off still
// counts as active.
bool MeshObjectActive(const engine::SceneObject& bar) {
    engine::Transform* mesh = bar.transform().GetChild(2);
    return mesh && mesh->gameObject().activeSelf();
}

// Without a GameManager this is false, so ReportCount still passes the count on.
bool Performance() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->style == Style::Performance;
}

float CurrentAccuracy() {
    ScreenPiano_ScoreManager* score = ScreenPiano_ScoreManager::Instance.Get();
    return score ? score->currentAccuracy : 0.0f;
}

bool Touching() { return TouchObj::Instance && TouchObj::Instance->isTouched; }

}  // namespace

void ColliderContainer::ReportCount() {
    if (!Performance() && trainingMode) trainingMode->TilesOnWholeGrid(static_cast<int>(visibleObjectList.size()));
}

// Uses batchCounter before raising it: the first batch end measures batch 1 and leaves 2 for the
// next.
void ColliderContainer::Step() {
    if (NotefallController* nc = NotefallController::instance.Get()) {
        nc->Calculate_xPos(batchCounter);
        nc->Calculate_zPos(batchCounter);
    }
    ++batchCounter;
}

void ColliderContainer::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.gameObject();
    if (!o.GetComponent<NoteProperties>() || !MeshObjectActive(o)) return;
    visibleObjectList.emplace_back(&o);
    ReportCount();
    oldAccuracy = CurrentAccuracy();
}

void ColliderContainer::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject* o = &other.gameObject();
    auto it = std::find_if(visibleObjectList.begin(), visibleObjectList.end(),
                           [o](const engine::Ref<engine::SceneObject>& r) { return r.Get() == o; });
    if (it != visibleObjectList.end()) {
        visibleObjectList.erase(it);
        // The adaptive tempo hears every change of the set, not only the growing ones.
        ReportCount();
    }

    // Runs even if the bar was no longer in the list, so a bar that Update dropped earlier still
    // steps the grid when it leaves.
    BatchMaker* maker = BatchMaker::instance.Get();
    if (!maker) return;
    if (maker->bothHandSelected) {
        if (maker->InBatchList(maker->Total_Batches, o)) Step();
        // If accuracy was 80 at the last entry and is 86 now, the difference 6 sets accuracyCheck
        // to 1; from -5 to 5 it keeps its old value.
        const float a = CurrentAccuracy() - oldAccuracy;
        if (FeedbackManager* fm = FeedbackManager::instance.Get()) {
            if (a > 5) fm->accuracyCheck = 1;
            if (a < -5) fm->accuracyCheck = -1;
        }
    } else if (maker->rightHandSelected) {
        if (maker->InBatchList(maker->RH_BatchList, o)) Step();
    } else if (maker->leftHandSelected) {
        if (maker->InBatchList(maker->LH_BatchList, o)) Step();
    }
}

void ColliderContainer::Update() {
    // Bars hidden (or gone) while inside leave the list one by one.
    for (size_t i = 0; i < visibleObjectList.size();) {
        const auto& r = visibleObjectList[i];
        if (!r || !MeshObjectActive(*r)) {
            // The next bar moves into slot i, so i must not advance here. r refers to the erased
            // slot and must not be used afterwards.
            visibleObjectList.erase(visibleObjectList.begin() + static_cast<long>(i));
            ReportCount();
        } else {
            ++i;
        }
    }
    GridTransition* view = GridTransition::instance.Get();
    const bool popupShown = gameOver && gameOver->activeInHierarchy();
    if (visibleObjectList.empty()) {
        engine::Log::Info("Exit BirdView");
        if (!view) return;
        if (!popupShown && !Touching()) view->isBirdView = true;
        if (popupShown) view->isBirdView = false;
    } else if (view) {
        view->isBirdView = false;
    }
}
