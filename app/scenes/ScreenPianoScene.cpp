#include "app/scenes/ScreenPianoScene.h"

#include "app/account/UserPreferenceSaving.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/NoteVisualManager.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/notes/VisibleZone_Bottom.h"
#include "app/core/playback/EndDetector.h"
#include "app/core/playback/NotefallContainerPosition.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/song/SongPartition.h"
#include "app/play/FeedbackManager.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/TouchObj.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_pageARmenu.h"
#include "app/scenes/NotefallTemplates.h"
#include "app/scenes/NoteBatchContent.h"
#include "app/scenes/OnScreenPianoContent.h"
#include "app/scenes/ResultsPopupContent.h"
#include "app/scenes/SceneContent.h"
#include "app/services/StoreSong.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector3;

engine::MaterialPtr HandMaterial(const std::string& name, Color base, Color emission) {
    auto m = FlatMaterial(name, base);
    m->SetColor("Emission_Color", emission);
    m->SetTexture("Texture", nullptr);
    m->SetVector("BW_Intensity", {0.6f, 1.0f, 0, 0});
    return m;
}

// A trigger box across every lane, from z0 to z1 (z grows away from the player).
engine::BoxCollider& Zone(const char* name, engine::Transform* parent, float z0, float z1) {
    engine::SceneObject& o = EmptyObject(name, parent);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.isTrigger = true;
    c.center = {0, 0, (z0 + z1) / 2};
    c.size = {1.6f, 0.2f, z1 - z0};
    return c;
}

}  // namespace

void BuildScreenPiano(engine::Scene&, const ScreenPianoSettings& settings) {
    auto& rt = engine::Runtime::Current();
    NotefallLook look = DefaultNotefallLook();
    look.laneLength = settings.visibleDepth + 0.4f;
    look.keyBodies = false;  // the on-screen piano is the keyboard here

    engine::SceneObject& managers = rt.CreateObject("Notefall");
    managers.AddComponent<FeedbackManager>();
    managers.AddComponent<ScreenPiano_ScoreManager>();
    managers.AddComponent<UI_pageARmenu>();
    managers.AddComponent<UI_PopUpScreenManager>();
    managers.AddComponent<TouchObj>().touchInputMask = 1 << kKeyLayer;
    auto& training = managers.AddComponent<TrainingMode>();
    managers.AddComponent<SongPartition>();
    managers.AddComponent<StoreSong>();
    managers.AddComponent<UserPreferenceSaving>();
    auto& audio = managers.AddComponent<NotefallAudio>();
    audio.sounds = settings.pianoSounds;
    auto& visuals = managers.AddComponent<NoteVisualManager>();
    visuals.whiteRightNote = HandMaterial("RightHandWhite", Color::FromBytes(64, 196, 255), Color::FromBytes(0, 120, 255));
    visuals.blackRightNote = HandMaterial("RightHandBlack", Color::FromBytes(30, 130, 210), Color::FromBytes(0, 80, 200));
    visuals.whiteLeftNote = HandMaterial("LeftHandWhite", Color::FromBytes(255, 166, 48), Color::FromBytes(255, 110, 0));
    visuals.blackLeftNote = HandMaterial("LeftHandBlack", Color::FromBytes(214, 112, 20), Color::FromBytes(200, 80, 0));

    // The grid carries the keyboard and the bar container; both share its pose, so a bar's
    // local x and y equal its key's.
    engine::SceneObject& grid = rt.CreateObject("Grid");
    engine::SceneObject& keys = EmptyObject("KeysContainer", &grid.transform());
    engine::SceneObject& bars = EmptyObject("NotefallContainer", &grid.transform());
    bars.AddComponent<NotefallContainerPosition>();

    // Zones at the keyboard line z = 0. With distAtStart d, a note of StartTime s has its near
    // end at d + s / stretchFactor when play starts and the container moves tempo /
    // stretchFactor units a second, so the near end meets the keyboard line, entering the hit
    // zone (whose far edge is z = 0), (d * stretchFactor + s) / tempo seconds after play
    // starts, divided by the speed factor.
    engine::SceneObject& zones = EmptyObject("Zones", &grid.transform());
    auto& visible = Zone("VisibleZone", &zones.transform(), -0.3f, settings.visibleDepth);
    auto& near = Zone("NearZone", &zones.transform(), 0.0f, 0.35f);
    // The far edge stands a hair beyond the line, so a bar whose near end reaches the line
    // exactly at a physics step is detected in that step, not the next. The zone is thinner
    // than the gap between two bars of one key (0.009), so a repeated note never enters
    // before the previous one has left.
    auto& hit = Zone("HitZone", &zones.transform(), -0.008f, 1e-5f);
    auto& bottom = Zone("VisibleZoneBottom", &zones.transform(), 0.0f, 1.2f);
    auto& bottomCounter = bottom.gameObject().AddComponent<VisibleZone_Bottom>();
    bottomCounter.trainingMode = &training;
    engine::SceneObject& end = EmptyObject("EndDetector", &zones.transform(), {0, 0, -0.6f});
    end.AddComponent<engine::BoxCollider>().isTrigger = true;
    end.AddComponent<EndDetector>();

    // The controller starts before the clock, which places the container when it starts.
    auto& controller = managers.AddComponent<NotefallController>();
    controller.keysContainer = &keys;
    controller.notefallContainer = &bars;
    controller.grid = &grid;
    controller.keyWidth = look.keyWidth;
    controller.listWhiteNotes = NotefallController::WhiteNoteNames();
    controller.notePos_on_grid = {0.004f, 0.004f, 0.004f};
    controller.keyTemplate = KeyTemplate(look);
    controller.noteTemplate = NoteTemplate();

    auto& player = managers.AddComponent<NotefallPlayer>();
    player.visibleZone = &visible;
    player.nearZone = &near;
    player.hitZone = &hit;
    player.distAtStart = settings.distAtStart;
    player.speedStep = 0.25f;
    player.jumpStep = 2.0f;
    engine::SceneObject& ui = rt.CreateObject("PlayUI");
    player.slider = &ui.AddComponent<engine::Slider>();
    engine::SceneObject& speedLabel = EmptyObject("SpeedInfo", &ui.transform());
    player.speedInfo = &speedLabel.AddComponent<engine::Text>();
    speedLabel.SetActive(false);


    // The grid hangs in front of the camera (the keyboard builder places it there), so the
    // camera's own pose only sets where the whole view stands.
    engine::SceneObject& camObj = rt.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 60;
    cam.nearClipPlane = 0.02f;
    cam.farClipPlane = 50;
    AddOnScreenPiano(grid, camObj);
    AddNoteBatches(&grid.transform(), &cam);
    AddResultsPopup(managers);
}

void RegisterScreenPiano(engine::Runtime& rt, ScreenPianoSettings settings) {
    rt.RegisterScene(kScreenPianoScene, [settings](engine::Scene& scene) { BuildScreenPiano(scene, settings); });
}

}  // namespace scenes
