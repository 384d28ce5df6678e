/*
 * Sorts the finished bars into four lists, by hand and by black or white key, and gives each list
 * its material's look. The bars come from the two hand lists of NotefallController, so SortNotes
 * has to run after that controller has built them. AssignMaterial then copies highlight values
 * from the list's material into each bar's NoteProperties and colours the bar.
 */
#include "app/core/notes/NoteVisualManager.h"

#include "app/content/ProjectConstants.h"
#include "app/core/notes/NoteProperties.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/session/SingleInstance.h"

void NoteVisualManager::Awake() { ClaimInstance(instance, this); }

void NoteVisualManager::SortNotes() {
    if (!listBlackLeftHandNotes.empty()) return;  // sorted once per scene
    NotefallController* ctl = NotefallController::instance.Get();
    if (!ctl) return;
    // Bars are named after their key, so "note 12-C#4" goes to the black list and "note 13-D4" to
    // the white one. Changing the name format in BuildBars would break this test.
    auto split = [](const auto& bars, auto& black, auto& white) {
        for (const auto& bar : bars) {
            if (!bar) continue;
            (bar->name.find('#') != std::string::npos ? black : white).push_back(bar);
        }
    };
    split(ctl->listRightHandNotes, listBlackRightHandNotes, listWhiteRightHandNotes);
    split(ctl->listLeftHandNotes, listBlackLeftHandNotes, listWhiteLeftHandNotes);
    AssignMaterial();
}

void NoteVisualManager::AssignMaterial() {
    struct Group {
        std::vector<engine::Ref<engine::SceneObject>>* bars;
        const engine::MaterialPtr* material;
        bool black;
    };
    const Group groups[] = {{&listBlackLeftHandNotes, &blackLeftNote, true},
                            {&listBlackRightHandNotes, &blackRightNote, true},
                            {&listWhiteLeftHandNotes, &whiteLeftNote, false},
                            {&listWhiteRightHandNotes, &whiteRightNote, false}};
    for (const Group& g : groups) {
        const engine::MaterialPtr& m = *g.material;
        if (!m) continue;  // no material: that list stays uncoloured
        const engine::Vector4 bw = m->GetVector("BW_Intensity");
        for (auto& bar : *g.bars) {
            if (!bar) continue;
            auto* props = bar->GetComponent<NoteProperties>();
            if (!props) continue;
            props->highLightColor = m->GetColor("Base_Color");
            props->highLightTexture = m->GetTexture("Texture");
            props->emissionColor = m->GetColor("Emission_Color");
            props->highlightVelocity = {bw.x, bw.y};
            props->coul = m;
            props->SetColor(m);
            // Replaces the hand tag that BuildBars set. White bars keep theirs, so a black bar's
            // hand can be told from its list but no longer from its tag.
            if (g.black) bar->tag = ProjectConstants::TAG_BLACK_NOTE;
        }
    }
}
