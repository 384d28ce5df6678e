#include "app/scenes/NotefallSceneParts.h"

#include "app/account/UserPreferenceSaving.h"
#include "app/core/audio/NotefallAudio.h"
#include "app/core/notes/HitLine.h"
#include "app/core/notes/NoteVisualManager.h"
#include "app/core/notes/NotefallController.h"
#include "app/core/notes/VisibleZone_Bottom.h"
#include "app/core/playback/EndDetector.h"
#include "app/core/playback/NotefallContainerPosition.h"
#include "app/core/playback/NotefallPlayer.h"
#include "app/core/song/SongPartition.h"
#include "app/play/BatchTrigger.h"
#include "app/play/FeedbackManager.h"
#include "app/play/GameStart.h"
#include "app/play/LetsClavoraCountDown.h"
#include "app/play/ScreenPiano_ScoreManager.h"
#include "app/play/SettingsControl.h"
#include "app/play/TouchObj.h"
#include "app/play/TrainingMode.h"
#include "app/play/UI_PopUpScreenManager.h"
#include "app/play/UI_pageARmenu.h"
#include "app/scenes/NotefallTemplates.h"
#include "app/scenes/OnScreenPianoContent.h"
#include "app/scenes/SceneContent.h"
#include "app/scenes/UiContent.h"
#include "app/services/StoreSong.h"
#include "app/video/YTControl.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderGroup.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"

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

// A one-pixel picture of one colour (the count-in's images).
engine::SpritePtr SolidSprite(Color c) {
    auto tex = std::make_shared<engine::Texture2D>();
    tex->width = tex->height = 1;
    tex->rgba = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255), 255};
    return engine::Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f});
}

}  // namespace

engine::SceneObject& UiObject(const char* name, engine::Transform* parent, engine::Vector2 at, engine::Vector2 size) {
    engine::SceneObject& o = EmptyObject(name, parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return o;
}

engine::BoxCollider& LaneZone(const char* name, engine::Transform* parent, float z0, float z1) {
    engine::SceneObject& o = EmptyObject(name, parent);
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.isTrigger = true;
    c.center = {0, 0, (z0 + z1) / 2};
    c.size = {1.6f, 0.2f, z1 - z0};
    return c;
}

NotefallParts AddNotefallParts(const NotefallPartsSettings& settings) {
    auto& rt = engine::Runtime::Current();
    NotefallParts parts;
    NotefallLook look = DefaultNotefallLook();
    look.laneLength = settings.visibleDepth + 0.4f;
    look.keyBodies = settings.keyBodies;

    engine::SceneObject& managers = rt.CreateObject("Notefall");
    parts.managers = &managers;
    managers.AddComponent<FeedbackManager>();
    if (settings.touchScore || settings.speedSampler || settings.heardKeys)
        managers.AddComponent<ScreenPiano_ScoreManager>().sampleSpeed =
            settings.touchScore || settings.speedSampler;
    managers.AddComponent<UI_pageARmenu>();
    managers.AddComponent<UI_PopUpScreenManager>();
    if (settings.touchScore || settings.heardKeys)
        managers.AddComponent<TouchObj>().touchInputMask = 1 << kKeyLayer;
    if (settings.training != NotefallPartsSettings::Training::None) {
        parts.training = &managers.AddComponent<TrainingMode>();
        // Outside the training scene it only hears the counts.
        parts.training->isTesting = settings.training == NotefallPartsSettings::Training::CountsOnly;
    }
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
    // The bars keep their places on the container: the physics tests its motion once a step.
    bars.AddComponent<engine::ColliderGroup>();
    parts.grid = &grid;
    parts.keys = &keys;
    parts.bars = &bars;

    // Zones at the keyboard line z = 0. With distAtStart d, a note of StartTime s has its near
    // end at d + s / stretchFactor when play starts and the container moves tempo /
    // stretchFactor units a second, so the near end meets the keyboard line, entering the hit
    // zone (whose far edge is z = 0), (d * stretchFactor + s) / tempo seconds after play
    // starts, divided by the speed factor.
    engine::SceneObject& zones = EmptyObject("Zones", &grid.transform());
    auto& visible = LaneZone("VisibleZone", &zones.transform(), -0.3f, settings.visibleDepth);
    visible.gameObject().tag = BatchTrigger::kVisibleZoneTag;  // batch triggers find it by its tag
    auto& near = LaneZone("NearZone", &zones.transform(), 0.0f, 0.35f);
    // The far edge stands a hair beyond the line, so a bar whose near end reaches the line
    // exactly at a physics step is detected in that step, not the next: the note sounds and
    // its scoring window opens when the bar meets the line. The zone is thinner than the gap
    // between two bars of one key (0.009), so a repeated note never enters before the
    // previous one has left.
    auto& hit = LaneZone("HitZone", &zones.transform(), kHitZoneLead - 0.008f, kHitZoneLead);
    // The line the learner plays to, drawn across the keyboard at z = 0 just above the
    // black keys' tops so nothing covers it.
    const float left = -look.keyWidth * 23.5f, right = look.keyWidth * 28.5f;
    engine::SceneObject& lineObject =
        MeshObject("HitLine", &hit.gameObject().transform(),
                   engine::Mesh::Quad(right - left, kHitLineWidth), FlatMaterial("HitLine", Color::White()),
                   {left, kHitLineHeight, -kHitLineWidth / 2});
    auto& hitLine = hit.gameObject().AddComponent<HitLine>();
    hitLine.line = lineObject.GetComponent<engine::MeshRenderer>();
    parts.hitLine = &hitLine;
    auto& bottom = LaneZone("VisibleZoneBottom", &zones.transform(), 0.0f, 1.2f);
    auto& bottomCounter = bottom.gameObject().AddComponent<VisibleZone_Bottom>();
    bottomCounter.trainingMode = parts.training;
    engine::SceneObject& end = EmptyObject("EndDetector", &zones.transform(), {0, 0, -0.6f});
    end.AddComponent<engine::BoxCollider>().isTrigger = true;
    end.AddComponent<EndDetector>();
    parts.visibleZone = &visible;

    // The controller starts before the clock, which places the container when it starts.
    auto& controller = managers.AddComponent<NotefallController>();
    controller.keysContainer = &keys;
    controller.notefallContainer = &bars;
    controller.grid = &grid;
    controller.keyWidth = look.keyWidth;
    controller.listWhiteNotes = NotefallController::WhiteNoteNames();
    controller.notePos_on_grid = {0.004f, 0.004f, 0.004f};
    controller.keyTemplate = KeyTemplate(look);
    controller.noteTemplate = NoteTemplate(&keys.transform());
    parts.controller = &controller;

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
    parts.player = &player;
    parts.ui = &ui;

    engine::SceneObject& camObj = rt.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = 60;
    cam.nearClipPlane = 0.02f;
    cam.farClipPlane = 50;
    parts.cameraObject = &camObj;
    parts.camera = &cam;
    return parts;
}

GameStartContent AddGameStart(const NotefallParts& parts, float countdownSeconds, engine::Button* startControl) {
    auto& rt = engine::Runtime::Current();
    GameStartContent c;
    engine::Transform* ui = parts.ui ? &parts.ui->transform() : nullptr;
    engine::SceneObject& holder = rt.CreateObject("GameStart");

    // The menu and play/pause controls, hidden while the count-in shows.
    engine::SceneObject& burger = UiObject("BurgerMenu", ui, {-600, 320}, {64, 64});
    burger.AddComponent<engine::Button>();
    engine::SceneObject& playPause = UiObject("PlayPause", ui, {600, 320}, {64, 64});
    c.playPause = &playPause.AddComponent<engine::Button>();

    c.video = &holder.AddComponent<YTControl>();
    c.video->PlayPauseBtn = c.playPause;

    c.countdown = &holder.AddComponent<LetsClavoraCountDown>();
    c.countdown->duration = countdownSeconds;
    c.countdown->burgerMenu = &burger;
    c.countdown->playPause = &playPause;
    // The count-in shows over the keyboard, on its own canvas: a coloured tile with the number.
    engine::SceneObject& countIn = rt.CreateObject("CountInCanvas");
    auto& countInCanvas = countIn.AddComponent<engine::Canvas>();
    countInCanvas.sortingOrder = 8;
    countInCanvas.referenceHeight = kReferenceHeight;
    countIn.AddComponent<engine::RectTransform>().Stretch();
    engine::SceneObject& image = UiObject("CountDown", &countIn.transform(), {0, 60}, {180, 180});
    c.countdown->image = &image.AddComponent<engine::Image>();
    c.countdown->image->raycastTarget = false;
    engine::SceneObject& number = UiObject("CountDownNumber", &image.transform(), {0, 0}, {180, 180});
    auto& digits = number.AddComponent<engine::Text>();
    digits.fontSize = 110;
    digits.color = Color::FromBytes(18, 20, 32);
    digits.raycastTarget = false;
    c.countdown->label = &digits;
    for (Color col : {Color::FromBytes(255, 90, 90), Color::FromBytes(255, 200, 60), Color::FromBytes(90, 220, 120)})
        c.countdown->sprites.push_back(SolidSprite(col));
    c.countdown->audioSource = &holder.AddComponent<engine::AudioSource>();

    c.settings = &holder.AddComponent<SettingsControl>();

    c.gameStart = &holder.AddComponent<GameStart>();
    c.gameStart->_ytControl = c.video;
    c.gameStart->_letsClavoraCountdown = c.countdown;
    c.gameStart->_settingsControl = c.settings;
    c.gameStart->_notefallPlayer = parts.player;
    c.gameStart->_storeSong = StoreSong::instance ? StoreSong::instance.Get() : rt.FindObjectOfType<StoreSong>();

    c.startButton = startControl ? startControl
                                 : &UiObject("StartButton", ui, {0, -200}, {240, 80}).AddComponent<engine::Button>();
    engine::Ref<GameStart> ref(c.gameStart);
    c.startButton->onClick.AddListener([ref] {
        if (ref) ref->StartGame();
    });
    return c;
}

}  // namespace scenes
