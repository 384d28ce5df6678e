#pragma once
// The parts every falling-notes play scene shares: the scene's managers, the grid carrying the
// keyboard and the bar container, the zones at the keyboard, the playback clock with its
// progress slider, and the camera; and the play-start sequence with its start button.
#include <vector>

#include "app/core/audio/Sound.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"

namespace engine {
class BoxCollider;
class Button;
class Camera;
}  // namespace engine

class GameStart;
class HitLine;
class LetsClavoraCountDown;
class NotefallController;
class NotefallPlayer;
class SettingsControl;
class TrainingMode;
class YTControl;

namespace scenes {

// The hit zone's far edge beyond the keyboard line (scene units), the drawn line's width
// across the lanes and its height above the grid (above the black keys' tops).
constexpr float kHitZoneLead = 1e-5f;
constexpr float kHitLineWidth = 0.0028f;
constexpr float kHitLineHeight = 0.0085f;

struct NotefallPartsSettings {
    std::vector<Sound> pianoSounds;  // the 88 notes "A0" ... "C8"
    float distAtStart = 1.0f;         // the container's z when a song starts
    float visibleDepth = 2.6f;        // how far ahead of the keyboard bars show
    bool keyBodies = false;           // the keyboard draws its keys (no on-screen piano over it)
    bool touchScore = false;          // the score of the on-screen keys (touch input and score)
    bool speedSampler = false;        // the score manager, for its playback-speed samples
    bool heardKeys = false;           // the score of a real piano's heard keys (hit-zone relay
                                      // and score manager; its sampler only with speedSampler)
    enum class Training { None, CountsOnly, Adaptive } training = Training::CountsOnly;
};

struct NotefallParts {
    engine::SceneObject* managers = nullptr;  // the object carrying the scene's managers
    engine::SceneObject* grid = nullptr;
    engine::SceneObject* keys = nullptr;
    engine::SceneObject* bars = nullptr;
    engine::SceneObject* ui = nullptr;  // the play UI (progress slider, labels)
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::BoxCollider* visibleZone = nullptr;
    HitLine* hitLine = nullptr;  // on the hit zone's object
    NotefallController* controller = nullptr;
    NotefallPlayer* player = nullptr;
    TrainingMode* training = nullptr;  // null with Training::None
};

// Builds the shared parts into the active scene.
NotefallParts AddNotefallParts(const NotefallPartsSettings& settings);

// A trigger box across every lane, from z0 to z1 (z grows away from the player).
engine::BoxCollider& LaneZone(const char* name, engine::Transform* parent, float z0, float z1);

// A child object with a rect at `at` (from the parent's centre, pixels) of the given size.
engine::SceneObject& UiObject(const char* name, engine::Transform* parent, engine::Vector2 at, engine::Vector2 size);

struct GameStartContent {
    GameStart* gameStart = nullptr;
    engine::Button* startButton = nullptr;  // its click runs the start sequence
    YTControl* video = nullptr;
    LetsClavoraCountDown* countdown = nullptr;
    SettingsControl* settings = nullptr;
    engine::Button* playPause = nullptr;
};

// Adds the start sequence to the scene: the video control, the count-in (with its images, the
// menu and play/pause objects it hides), the in-game settings, the start sequence and a start
// button under the play UI (or `startControl`, the song popup's start button, when given).
GameStartContent AddGameStart(const NotefallParts& parts, float countdownSeconds = 3,
                              engine::Button* startControl = nullptr);

}  // namespace scenes
