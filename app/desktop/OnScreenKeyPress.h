#pragma once
// Presses the on-screen piano's keys for input devices that are not the screen (the PC keyboard,
// a MIDI keyboard): each press is a touch, on its own finger id, at the point of the key a
// finger would aim at, projected through the scene's camera. The play scene's touch code then
// finds the key under it, so a key played this way scores exactly as a finger on the screen.
//
// Presses are only made while a song of a play scene with on-screen keys is playing: outside
// of that a touch would reach whatever UI is on the screen there instead (the song popup's
// buttons, the results page).
//
// In the real-piano scenes, where no on-screen keys are drawn, the same presses go to the
// scene's heard keys (RealPianoKeys) instead of the screen, and score there by the same rules.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/PianoSampleBank.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Vector2.h"

class Key;
class RealPianoKeys;

class OnScreenKeyPress {
  public:
    explicit OnScreenKeyPress(engine::InputSystem& input) : input_(input) {}

    // The play scene's keyboard, when the current scene has one.
    [[nodiscard]] static bool KeyboardShown();
    // A song is playing on a keyboard that takes presses now.
    [[nodiscard]] static bool TakesPresses();
    // The on-screen key of a note name ("A0" ... "C8"), or null.
    [[nodiscard]] static Key* KeyNamed(const std::string& noteName);
    // Where a finger touches `key` on the screen, or nothing when the key is behind the camera
    // or off the screen.
    [[nodiscard]] static std::optional<engine::Vector2> ScreenPoint(const Key& key);
    // The keys that can be touched now, by key index (0 = A0).
    using KeySet = std::bitset<engine::PianoSampleBank::kKeyCount>;
    [[nodiscard]] static KeySet KeysOnScreen();

    // Puts `finger` down on the key of `noteName`. False, with nothing pressed, when no song is
    // playing, the key is not on the screen (or, on a real piano, not a key), or the finger is
    // already down.
    bool Press(int finger, const std::string& noteName);
    // Lifts the finger if it is down; true when it was.
    bool Release(int finger);
    void ReleaseAll();
    // A keyboard that plays through these presses is connected now (asked every frame): the
    // real-piano scenes count the play as listened to.
    static void KeyboardConnected();

    [[nodiscard]] bool IsDown(int finger) const;
    // The note a held finger presses, empty when it is up.
    [[nodiscard]] std::string NoteOf(int finger) const;

  private:
    struct Held {
        int finger;
        std::string note;
        // Pressed on a real piano's heard keys, not on the screen (and that scene's keys, while
        // they last).
        bool onRealPiano = false;
        engine::Ref<RealPianoKeys> heard;
    };
    void Lift(const Held& held);
    engine::InputSystem& input_;
    std::vector<Held> held_;
};
