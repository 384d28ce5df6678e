/*
 * Holds the fixed list that NavigationController copies into its map at start-up. A page can be
 * reached by key only if it has a row here.
 */
#pragma once
// The scene keys that pages navigate by, and the scene each one opens. Keys are case-sensitive
// and contain blanks; two keys open the privacy policy.
#include <array>
#include <string_view>

struct SceneKey {
    // The views own no text; the rows use string literals, which live as long as the program.
    std::string_view key;
    std::string_view scene;
};

// Keep the size equal to the number of rows: an extra row does not compile, and a missing one
// leaves an entry with an empty key and scene. Keys must be unique, as the map keeps the first of
// two equal ones.
inline constexpr std::array<SceneKey, 28> kSceneTable{{
    {"dashboard", "DASHBOARD"},
    {"ar mode", "Calibration + Notefall"},
    {"ar modeTraining", "Calibration + Notefall Training"},
    {"intro", "Video intro"},
    {"legal agreement", "ToS agreement request"},
    {"term of services", "Terms of Services"},
    {"privacy policy", "Privacy Policy"},
    {"age survey", "Age survey"},
    {"age survey cancellation", "Age survey cancellation"},
    {"piano type", "Piano type"},
    {"piano type none", "No piano 1 - input"},
    {"choose tutorial", "Choose intro song"},
    {"zorvik start calibration", "Zorvik start calibration"},
    {"precalibration", "Pre-Calibration"},
    {"play 1st tutorial", "Landing screen"},
    {"privacy policy agreement", "Privacy Policy"},
    {"about clavora", "About Clavora Edu"},
    {"login", "Login"},
    {"create account", "Create account"},
    {"profile", "Profile"},
    {"setup profile 1", "Setup profile 1 - avatar"},
    {"setup profile 2", "Setup profile 2 - user data"},
    {"setup profile 3", "Setup profile 3 - welcome"},
    {"no internet", "No Internet Connection"},
    {"no joystick", "No Joystick Connection"},
    {"screen piano", "ScreenPiano"},
    {"AsyncLoad", "AsyncScreenPiano"},
    {"test", "_Test Firebase"},
}};
