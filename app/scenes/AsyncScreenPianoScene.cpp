/*
 * Builds the loader page from code, a track with a fill image inside it, and hands that image and
 * the timing to an AsyncLoader, which has the bar to drive from then on.
 */
#include "app/scenes/AsyncScreenPianoScene.h"

#include "app/scenes/UiContent.h"
#include "app/ui/AsyncLoader.h"

namespace scenes {

void BuildAsyncScreenPiano(engine::Scene&, const AsyncScreenPianoSettings& settings) {
    engine::Canvas& canvas = CanvasObject("Canvas");
    engine::Transform* root = &canvas.transform();
    AddImage(StretchedObject("Background", root).gameObject(), engine::Color::FromBytes(18, 20, 32));
    LabelObject("Title", root, "Loading the piano", {0.5f, 0.5f}, {0, 60}, 24);
    engine::RectTransform& track = RectObject("SliderTrack", root, {0.5f, 0.5f}, {0, 0}, {480, 24});
    AddImage(track.gameObject(), engine::Color::FromBytes(50, 54, 72));
    engine::RectTransform& fill = StretchedObject("Slider", &track.transform());
    engine::Image& slider = AddImage(fill.gameObject(), engine::Color::FromBytes(64, 196, 255));
    slider.fillAmount = 0;
    slider.raycastTarget = false;

    // A zero-sized object is enough here: it draws nothing and just carries the component.
    auto& loader = RectObject("Loader", root, {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject().AddComponent<AsyncLoader>();
    loader.slider = &slider;
    loader.loadingTime = settings.loadingTime;
    loader.ease = settings.ease;
}

void RegisterAsyncScreenPiano(engine::Runtime& rt, AsyncScreenPianoSettings settings) {
    // The settings are captured by value because the stored builder can run after this function
    // has returned and its parameter is gone.
    rt.RegisterScene(kAsyncScreenPianoScene, [settings](engine::Scene& scene) { BuildAsyncScreenPiano(scene, settings); });
}

}  // namespace scenes
