#pragma once
// Builder of the play scene "ScreenPiano": the falling-notes grid (keyboard and bar container
// sharing one pose), the three zones, the camera looking down the lanes, and the scene's
// managers.
#include <vector>

#include "app/core/audio/Sound.h"
#include "engine/core/Runtime.h"

namespace scenes {

struct ScreenPianoSettings {
    std::vector<Sound> pianoSounds;  // the 88 notes "A0" ... "C8"
    float distAtStart = 1.0f;         // the container's z when a song starts
    float visibleDepth = 2.6f;        // how far ahead of the keyboard bars show
};

constexpr const char* kScreenPianoScene = "ScreenPiano";

// Builds the scene's content into the active scene.
void BuildScreenPiano(engine::Scene& scene, const ScreenPianoSettings& settings);

void RegisterScreenPiano(engine::Runtime& rt, ScreenPianoSettings settings);

}  // namespace scenes
