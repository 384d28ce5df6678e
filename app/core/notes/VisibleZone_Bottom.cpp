/*
 * Keeps a list of the note bars inside a trigger zone and passes its size to the training mode.
 * Entering and leaving colliders add and remove bars, and a sweep in each frame drops bars that
 * were destroyed or had their mesh hidden while inside. All of it is off in the Performance style,
 * which is read once at Start.
 */
#include "app/core/notes/VisibleZone_Bottom.h"

#include <algorithm>

#include "app/core/notes/NoteProperties.h"
#include "app/play/TrainingMode.h"
#include "engine/physics/Collider.h"
#include "engine/settings/SettingsStore.h"

namespace {

bool MeshObjectActive(const engine::SceneObject& bar) {
    // The mesh is found by its position among the children, so their order matters; a null child
    // counts as hidden.
    engine::Transform* mesh = bar.transform().GetChild(2);
    return mesh && mesh->gameObject().activeSelf();
}

}  // namespace

void VisibleZone_Bottom::Start() {
    gameStyle = engine::SettingsStore::Current().GetString("GameStyle");
    active_ = gameStyle != "Performance";
}

void VisibleZone_Bottom::Report() {
    if (trainingMode) trainingMode->TilesOnBottomGrid(static_cast<int>(visibleObjectList.size()));
}

void VisibleZone_Bottom::OnTriggerEnter(engine::Collider& other) {
    if (!active_) return;
    engine::SceneObject& o = other.gameObject();
    if (!o.GetComponent<NoteProperties>() || !MeshObjectActive(o)) return;
    visibleObjectList.emplace_back(&o);
    Report();
}

void VisibleZone_Bottom::OnTriggerExit(engine::Collider& other) {
    if (!active_) return;
    engine::SceneObject* o = &other.gameObject();
    auto it = std::find_if(visibleObjectList.begin(), visibleObjectList.end(),
                           [o](const engine::Ref<engine::SceneObject>& r) { return r.Get() == o; });
    // The sweep in Update may have removed the bar before it left the zone, so not finding it is
    // normal.
    if (it != visibleObjectList.end()) visibleObjectList.erase(it);
    Report();
}

void VisibleZone_Bottom::Update() {
    if (!active_) return;
    // Bars hidden (or gone) while inside leave the count one by one.
    for (size_t i = 0; i < visibleObjectList.size();) {
        const auto& r = visibleObjectList[i];
        // The index moves on only when nothing is erased, because an erase shifts the next bar
        // into the same slot.
        if (!r || !MeshObjectActive(*r)) {
            visibleObjectList.erase(visibleObjectList.begin() + static_cast<long>(i));
            Report();
        } else {
            ++i;
        }
    }
}
