#pragma once
// The on-screen piano of the scene "ScreenPiano": key templates, positions and name tables for
// the keyboard builder, placed so that each key lies under its falling-notes lane.
#include "engine/core/Runtime.h"

class KeyboardMaker;

namespace scenes {

// Layer of the on-screen keys; touches are cast against it only.
constexpr int kKeyLayer = 8;

// Adds the keyboard builder (with its name tables and templates) under `grid`, attached to the
// camera object `camera`, builds the keys, and returns the builder.
KeyboardMaker& AddOnScreenPiano(engine::SceneObject& grid, engine::SceneObject& camera);

}  // namespace scenes
