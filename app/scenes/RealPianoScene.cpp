#include "app/scenes/RealPianoScene.h"

#include "app/content/ProjectConstants.h"
#include "app/core/batches/ColliderContainer.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/play/Key.h"
#include "app/play/RealPianoKeys.h"
#include "app/play/RealPiano_ScoreManager.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/scenes/ResultsPopupContent.h"
#include "app/scenes/SceneContent.h"
#include "app/scenes/UiContent.h"
#include "app/ui/TinyNavigationController.h"
#include "app/video/YTControl.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace scenes {
namespace {

// The grid stands in front of the camera in the play pose the keyboard builder gives it
// (turned -33 degrees about x, 0.01 up, 0.37 ahead). The grid stays at the world's origin, where
// the clock places the bar container when it starts, and the camera is put where that pose
// needs it.
void PlaceCamera(const NotefallParts& parts) {
    const engine::Quaternion gridInCamera = engine::Quaternion::Euler({-33, 0, 0});
    const engine::Vector3 gridPosition{0, 0.01f, 0.37f};
    const engine::Quaternion camera = gridInCamera.Inverse();
    engine::Transform& t = parts.cameraObject->transform();
    t.localRotation = camera;
    t.localPosition = camera * (gridPosition * -1.0f);
}

template <class W>
W& UiWidget(const char* name, engine::Transform* parent, engine::Vector2 at, engine::Vector2 size) {
    return UiObject(name, parent, at, size).AddComponent<W>();
}

// The 88 keys a keyboard the app hears plays (RealPianoKeys): on-screen-piano keys that are
// neither drawn nor touched.
RealPianoKeys& AddHeardKeys(engine::SceneObject& managers) {
    engine::SceneObject& holder = EmptyObject("HeardKeys", &managers.transform());
    auto& heard = holder.AddComponent<RealPianoKeys>();
    for (int i = 0; i < engine::PianoSampleBank::kKeyCount; ++i) {
        const std::string name = engine::PianoSampleBank::KeyName(i);
        engine::SceneObject& o = EmptyObject("Heard " + name, &holder.transform());
        o.tag = name.find('#') == std::string::npos ? ProjectConstants::TAG_WHITE_KEY
                                                    : ProjectConstants::TAG_BLACK_KEY;
        Key& key = o.AddComponent<Key>();
        key.Setup(name);
        heard.keys.emplace_back(&key);
    }
    return heard;
}

RealPianoContent BuildCommon(const RealPianoSettings& settings, NotefallPartsSettings::Training training) {
    NotefallPartsSettings s;
    s.pianoSounds = settings.pianoSounds;
    s.distAtStart = settings.distAtStart;
    s.visibleDepth = settings.visibleDepth;
    s.keyBodies = true;
    s.touchScore = false;
    s.heardKeys = true;
    // The performance scene averages the clock's speed with the score manager's sampler; the
    // training scene averages the adapted speed with its own.
    s.speedSampler = training == NotefallPartsSettings::Training::None;
    s.training = training;
    RealPianoContent c;
    c.parts = AddNotefallParts(s);
    PlaceCamera(c.parts);
    c.heardKeys = &AddHeardKeys(*c.parts.managers);

    engine::Transform* ui = &c.parts.ui->transform();
    c.averageSpeed = &c.parts.managers->AddComponent<RealPiano_ScoreManager>();
    c.averageSpeed->avgSpeedText = &UiWidget<engine::Text>("AverageSpeed", ui, {0, 120}, {200, 60});
    c.averageSpeed->fillImage = &UiWidget<engine::Image>("AverageSpeedFill", ui, {0, 60}, {400, 24});
    c.averageSpeed->fillImage->fillAmount = 0;
    const ResultsPopupObjects popups = AddResultsPopup(*c.parts.managers);
    AddRealPianoResultsPopup();
    c.start = AddGameStart(c.parts, settings.countdownSeconds, popups.popup->_startBtn.Get());
    // Back to the page before the play (the piano-type or pre-calibration page).
    auto& nav = c.parts.managers->AddComponent<TinyNavigationController>();
    ButtonObject("BackButton", ui, "Back", {0, 1}, {110, -40}, {160, 48}).onClick.AddListener([&nav] {
        nav.LoadPrevScene();
    });
    return c;
}

}  // namespace

RealPianoContent BuildRealPiano(engine::Scene&, const RealPianoSettings& settings) {
    return BuildCommon(settings, NotefallPartsSettings::Training::None);
}

RealPianoContent BuildRealPianoTraining(engine::Scene&, const RealPianoSettings& settings) {
    RealPianoContent c = BuildCommon(settings, NotefallPartsSettings::Training::Adaptive);
    TrainingMode& training = *c.parts.training;
    c.training = &training;
    engine::Transform* ui = &c.parts.ui->transform();
    c.trainingSlider = &UiWidget<engine::Slider>("TrainingSlider", ui, {520, -200}, {200, 40});
    c.speedFill = &UiWidget<engine::Image>("TrainingSpeedFill", ui, {520, -150}, {200, 24});
    c.speedText = &UiWidget<engine::Text>("TrainingSpeedText", ui, {520, -110}, {120, 40});
    training.slider = c.trainingSlider;
    training.fillImage = c.speedFill;
    training.autoSpeedText = c.speedText;
    training.notefall = c.parts.player;
    training.ytPlayer = c.start.video;
    training.videoController = c.start.video;

    // The bars anywhere on the grid, for the whole-grid count.
    engine::Transform* zones = c.parts.grid->transform().Find("Zones");
    auto& visibleBars = LaneZone("VisibleBars", zones ? zones : &c.parts.grid->transform(), 0.0f, settings.visibleDepth);
    c.visibleBars = &visibleBars.gameObject().AddComponent<ColliderContainer>();
    c.visibleBars->trainingMode = &training;
    return c;
}

void RegisterRealPiano(engine::Runtime& rt, RealPianoSettings settings) {
    rt.RegisterScene(kRealPianoScene, [settings](engine::Scene& scene) { BuildRealPiano(scene, settings); });
}

void RegisterRealPianoTraining(engine::Runtime& rt, RealPianoSettings settings) {
    rt.RegisterScene(kRealPianoTrainingScene,
                     [settings](engine::Scene& scene) { BuildRealPianoTraining(scene, settings); });
}

}  // namespace scenes
