#pragma once
// Builders of the two real-piano play scenes: "Calibration + Notefall" (style Performance) and
// "Calibration + Notefall Training" (styles Easy and Medium, with the adaptive tempo). Both show
// the falling notes over the keyboard's own keys (no on-screen keys), the average-speed display
// of the results, and the start sequence with its start button. Until calibration exists the
// grid is placed in front of the camera directly. A keyboard the app hears (RealPianoKeys)
// scores the play by the on-screen piano's rules.
#include <vector>

#include "app/core/audio/Sound.h"
#include "app/scenes/NotefallSceneParts.h"
#include "engine/core/Runtime.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

class ColliderContainer;
class RealPiano_ScoreManager;
class RealPianoKeys;

namespace scenes {

constexpr const char* kRealPianoScene = "Calibration + Notefall";
constexpr const char* kRealPianoTrainingScene = "Calibration + Notefall Training";

struct RealPianoSettings {
    std::vector<Sound> pianoSounds;  // the 88 notes "A0" ... "C8"
    float distAtStart = 1.0f;         // the container's z when a song starts
    float visibleDepth = 2.6f;        // how far ahead of the keyboard bars show
    float countdownSeconds = 3.0f;    // one round of the count-in's images
};

struct RealPianoContent {
    NotefallParts parts;
    GameStartContent start;
    RealPiano_ScoreManager* averageSpeed = nullptr;
    RealPianoKeys* heardKeys = nullptr;
    // Training scene only.
    TrainingMode* training = nullptr;
    engine::Slider* trainingSlider = nullptr;
    engine::Image* speedFill = nullptr;
    engine::Text* speedText = nullptr;
    ColliderContainer* visibleBars = nullptr;  // counts the bars anywhere on the grid
};

// Build the scene's content into the active scene.
RealPianoContent BuildRealPiano(engine::Scene& scene, const RealPianoSettings& settings);
RealPianoContent BuildRealPianoTraining(engine::Scene& scene, const RealPianoSettings& settings);

// Add the scenes to the build under their names.
void RegisterRealPiano(engine::Runtime& rt, RealPianoSettings settings);
void RegisterRealPianoTraining(engine::Runtime& rt, RealPianoSettings settings);

}  // namespace scenes
