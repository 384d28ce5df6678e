/*
 * Shows a speed on the tempo indicator by looking it up in a fixed table, which gives the bar's
 * fill and the one mark to light. A speed outside the table leaves the display as it was.
 */
#include "app/core/playback/NotefallModification.h"

#include "app/core/session/SingleInstance.h"

void NotefallModification::Awake() { ClaimInstance(instance, this); }

void NotefallModification::ModifyTempo(float val) {
    struct Step {
        float speed, fill;
    };
    static constexpr Step kSteps[] = {{0.5f, 0.128f}, {0.75f, 0.379f}, {1.0f, 0.624f}, {1.25f, 1.0f}};
    for (size_t i = 0; i < 4; ++i) {
        // Exact comparison works for these speeds because binary floating point holds all four
        // without rounding.
        if (val != kSteps[i].speed) continue;
        if (tempoSlider) tempoSlider->fillAmount = kSteps[i].fill;
        for (size_t j = 0; j < 4; ++j)
            if (tempoPercentage[j]) tempoPercentage[j]->SetActive(j == i);
        return;
    }
}
