#pragma once
// The loader scene "AsyncScreenPiano": a progress bar that fills while the on-screen piano
// scene loads, and the AsyncLoader that lets the play scene in once the bar is full.
#include "engine/core/Runtime.h"
#include "engine/tween/Ease.h"

namespace scenes {

constexpr const char* kAsyncScreenPianoScene = "AsyncScreenPiano";

struct AsyncScreenPianoSettings {
    float loadingTime = 1.5f;  // seconds the loader shows at least
    engine::Ease ease = engine::Ease::InOutSine;
};

// Builds the scene into the active scene: a canvas "Canvas" with the "Loader" (AsyncLoader)
// and its fill image "Slider" (empty at first).
void BuildAsyncScreenPiano(engine::Scene& scene, const AsyncScreenPianoSettings& settings);

void RegisterAsyncScreenPiano(engine::Runtime& rt, AsyncScreenPianoSettings settings);

}  // namespace scenes
