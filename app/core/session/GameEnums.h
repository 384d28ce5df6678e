#pragma once
// Modes of a play, stored as 32-bit integers.
#include <cstdint>
#include <string_view>

enum class GameMode : int32_t { Idle = 0, ScreenPiano = 1, RealPiano = 2 };
enum class Style : int32_t { Idle = 0, Training = 1, Performance = 2 };
enum class GameDiff : int32_t { Idle = 0, Easy = 1, Medium = 2, Real = 3 };
enum class PianoType : int32_t { ScreenPiano = 0, RealPiano = 1, AirPiano = 2, Training = 3 };

// Value names as they appear in analytics properties.
std::string_view ToString(GameMode v);
std::string_view ToString(Style v);
std::string_view ToString(GameDiff v);
std::string_view ToString(PianoType v);
