#pragma once
// The page "Pre-Calibration": how to play the chosen song. The on-screen piano in one click, or
// the real piano: a style, the keyboard's size, then the start button.
#include "engine/core/Runtime.h"

namespace scenes {

inline constexpr const char* kPrecalibrationScene = "Pre-Calibration";
inline constexpr const char* kPrecalibrationTitle = "Choose how to play";

// Replaces the placeholder of the page, keeping its place in the build's scene list.
void RegisterPrecalibration(engine::Runtime& rt);

}  // namespace scenes
