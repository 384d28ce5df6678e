#pragma once
// The page "No Joystick Connection": why there are no songs, a retry, and the bundled songs
// offline.
#include "engine/core/Runtime.h"

namespace scenes {

inline constexpr const char* kNoJoystickScene = "No Joystick Connection";

// Replaces the placeholder of the page, keeping its place in the build's scene list.
void RegisterNoJoystick(engine::Runtime& rt);

}  // namespace scenes
