#include "app/scenes/ChooseTutorialScene.h"

#include "app/library/LibraryRows.h"
#include "app/scenes/UiContent.h"
#include "app/ui/TinyNavigationController.h"

namespace scenes {

void BuildChooseTutorial(engine::Scene&) {
    engine::Canvas& canvas = CanvasObject("Canvas");
    engine::Transform* root = &canvas.transform();
    AddImage(StretchedObject("Background", root).gameObject(),
             engine::Color::FromBytes(18, 20, 32));
    auto& nav = canvas.gameObject().AddComponent<TinyNavigationController>();

    LabelObject("Title", root, "Choose your first song", {0.5f, 1}, {0, -90}, 32);
    LabelObject("Subtitle", root,
                "Pick a song to learn: it starts with a short calibration of your piano.",
                {0.5f, 1}, {0, -140}, 16)
        .color = engine::Color::FromBytes(150, 158, 184);
    engine::Button& back = ButtonObject("BackButton", root, "Back", {0, 1}, {110, -40}, {160, 48});
    back.onClick.AddListener([&nav] { nav.LoadPrevScene(); });

    // One row of intro songs, 300 pixels high, in the middle of the screen (its foot above the
    // popup layer's timed popup, which takes pointers at the bottom centre).
    const float bottom = 0.29f;
    LibraryRows::AddController(
        {LibraryRows::AddRow(root, kIntroCategory, "Intro songs", bottom, bottom + 300.0f / 720)});
}

void RegisterChooseTutorial(engine::Runtime& rt) {
    rt.RegisterScene(kChooseTutorialScene, &BuildChooseTutorial);
}

}  // namespace scenes
