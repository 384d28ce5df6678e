/*
 * Turns the play's mode enums into fixed text, with one switch per type. The switches have no
 * default case, so a compiler can warn when a new enumerator is left out. The returned views point
 * at string literals and stay valid for the whole run.
 */
#include "app/core/session/GameEnums.h"

std::string_view ToString(GameMode v) {
    switch (v) {
        case GameMode::Idle: return "Idle";
        case GameMode::ScreenPiano: return "ScreenPiano";
        case GameMode::RealPiano: return "RealPiano";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to GameMode.
    return "Idle";
}

std::string_view ToString(Style v) {
    switch (v) {
        case Style::Idle: return "Idle";
        case Style::Training: return "Training";
        case Style::Performance: return "Performance";
    }
    return "Idle";
}

std::string_view ToString(GameDiff v) {
    switch (v) {
        case GameDiff::Idle: return "Idle";
        case GameDiff::Easy: return "Easy";
        case GameDiff::Medium: return "Medium";
        case GameDiff::Real: return "Real";
    }
    return "Idle";
}

std::string_view ToString(PianoType v) {
    switch (v) {
        case PianoType::ScreenPiano: return "ScreenPiano";
        case PianoType::RealPiano: return "RealPiano";
        case PianoType::AirPiano: return "AirPiano";
        case PianoType::Training: return "Training";
    }
    // PianoType has no Idle, so the fallback is its zero value.
    return "ScreenPiano";
}
