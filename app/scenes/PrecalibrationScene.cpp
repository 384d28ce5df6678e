/*
 * Hangs the page's components and widgets on one canvas root. The components come first, because
 * the Back and on-screen piano listeners capture references to them. Those two buttons act through
 * listeners attached here, while the style, size and start buttons are only handed to the page
 * component through its fields. Registering the scene just pairs its name with this builder.
 */
#include "app/scenes/PrecalibrationScene.h"

#include <string>

#include "app/calibration/UI_pagePrecalibration.h"
#include "app/play/SurfaceEvent.h"
#include "app/scenes/PageCanvas.h"
#include "app/scenes/UiContent.h"
#include "app/services/StoreSong.h"
#include "app/ui/SceneLoader.h"
#include "app/ui/TinyNavigationController.h"

namespace scenes {
namespace {

void BuildPrecalibration(engine::Scene&) {
    engine::SceneObject& root = PageCanvas();
    engine::Transform* parent = &root.transform();
    auto& nav = root.AddComponent<TinyNavigationController>();
    root.AddComponent<SceneLoader>();
    auto& choice = root.AddComponent<SurfaceEvent>();
    choice.storeSong = &root.AddComponent<StoreSong>();
    auto& page = root.AddComponent<UI_pagePrecalibration>();
    page.surfaceEvent = &choice;

    LabelObject("Title", parent, kPrecalibrationTitle, {0.5f, 1}, {0, -70}, 28);
    engine::Button& back = ButtonObject("BackButton", parent, "Back", {0, 1}, {110, -40}, {160, 48});
    back.onClick.AddListener([&nav] { nav.LoadPrevScene(); });

    LabelObject("On the screen", parent, "Play on the screen", {0.5f, 1}, {0, -140}, 18);
    engine::Button& screen = ButtonObject("Link: On-screen piano", parent, "On-screen piano", {0.5f, 1}, {0, -190});
    screen.onClick.AddListener([&page] { page.ChooseScreenPiano(); });

    LabelObject("On my piano", parent, "Play on my piano: how?", {0.5f, 1}, {0, -260}, 18);
    // Labels are matched to kStyles by index, so both need the same order and length.
    const char* styleLabels[] = {"Easy (adapts the tempo)", "Medium (adapts less)", "Performance"};
    for (size_t i = 0; i < UI_pagePrecalibration::kStyles.size(); ++i) {
        // Index 1 sits at the centre: i = 0, 1, 2 gives x = -270, 0, 270, and buttons 250 wide
        // keep 20 pixels between them.
        const float x = (static_cast<float>(i) - 1) * 270;
        page.styleButtons[i] = &ButtonObject(std::string("Style: ") + UI_pagePrecalibration::kStyles[i], parent,
                                             styleLabels[i], {0.5f, 1}, {x, -310}, {250, 56});
    }

    LabelObject("Keys", parent, "How many keys has my piano?", {0.5f, 1}, {0, -380}, 18);
    for (size_t i = 0; i < UI_pagePrecalibration::kKeyboardSizes.size(); ++i) {
        const int kb = UI_pagePrecalibration::kKeyboardSizes[i];
        // 2.5 is the middle of the indices 0 to 5, so a row of six is centred, from x = -275 to
        // 275.
        const float x = (static_cast<float>(i) - 2.5f) * 110;
        page.sizeButtons[i] = &ButtonObject("Keys: " + std::to_string(kb), parent, std::to_string(kb), {0.5f, 1},
                                            {x, -430}, {96, 48});
    }
    page.startRealPianoBtn =
        &ButtonObject("Link: Real piano", parent, "Start on my piano", {0.5f, 1}, {0, -510}, {280, 56});
}

}  // namespace

void RegisterPrecalibration(engine::Runtime& rt) { rt.RegisterScene(kPrecalibrationScene, BuildPrecalibration); }

}  // namespace scenes
