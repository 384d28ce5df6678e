#pragma once
// Colours the bars by hand and by key colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

class NoteVisualManager : public engine::Component {
public:
    static inline engine::Ref<NoteVisualManager> instance;

    engine::MaterialPtr whiteRightNote, whiteLeftNote, blackRightNote, blackLeftNote;
    std::vector<engine::Ref<engine::SceneObject>> listWhiteRightHandNotes, listWhiteLeftHandNotes,
        listBlackRightHandNotes, listBlackLeftHandNotes;

    void Awake() override;
    // Splits the bars into the four lists (once) and colours them.
    void SortNotes();
    void AssignMaterial();
};
