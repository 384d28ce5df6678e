#pragma once
// The computer keyboard as a piano: two rows of letter keys play two octaves of the on-screen
// keys, like a small keyboard laid flat.
//   lower row  Z S X D C V G B H N J M         C .. B of the base octave
//   upper row  Q 2 W 3 E R 5 T 6 Y 7 U I       C .. B of the next octave, and the C above it
// Keys are taken by their position (the US-layout name of the place they sit), so the same
// hand shape plays on any layout. "-" / Page Down and "=" / Page Up shift the base octave, kept
// where every mapped note that exists is one of the 88 keys (A0 .. C8). Auto-repeat and keys
// held with Ctrl or Alt (shortcuts) play nothing.
//
// The play scene's view moves along the keyboard with the song; while a song plays and no PC
// key is held, a view that leaves fewer than half of the mapped keys on the screen takes the
// mapping with it, to the octave that puts the most of them there (the nearest such). A shift by
// hand holds until the view moves again.
//
// Each played key is a touch of its own (OnScreenKeyPress), lifted when the key comes up, so
// scoring goes the same way as for a finger on the screen.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/desktop/OnScreenKeyPress.h"
#include "desktop/window/KeyListener.h"

class PcKeyboardPiano : public desktop::KeyListener {
  public:
    static constexpr int kFirstFinger = 1000;  // finger ids kFirstFinger .. + kMapped - 1
    static constexpr int kMapped = 25;
    static constexpr int kLowestOctave = 0;
    static constexpr int kHighestOctave = 6;
    static constexpr int kDefaultOctave = 3;  // Z = C3, Q = C4 (middle C)

    struct Mapping {
        std::string_view physical;  // the key's position name
        int semitone;               // above C of the base octave
    };
    // clang-format off
    static constexpr std::array<Mapping, kMapped> kLayout{{
        // lower row: the base octave
        {"z", 0}, {"s", 1}, {"x", 2}, {"d", 3}, {"c", 4}, {"v", 5}, {"g", 6}, {"b", 7},
        {"h", 8}, {"n", 9}, {"j", 10}, {"m", 11},
        // upper row: the next octave and the C above it
        {"q", 12}, {"2", 13}, {"w", 14}, {"3", 15}, {"e", 16}, {"r", 17}, {"5", 18}, {"t", 19},
        {"6", 20}, {"y", 21}, {"7", 22}, {"u", 23}, {"i", 24},
    }};
    // clang-format on

    explicit PcKeyboardPiano(OnScreenKeyPress& keys) : keys_(keys) {}

    void OnKey(const desktop::KeyEvent& event) override;
    // Once a frame: moves the mapping with the view (see above).
    void FollowView();

    [[nodiscard]] int Octave() const { return octave_; }
    void SetOctave(int octave);
    // The note a mapped key plays at the current octave ("C4"), empty for one beyond the 88
    // keys or an unmapped key.
    [[nodiscard]] std::string NoteFor(std::string_view physical) const;
    // The note name of a semitone above C of `octave`, empty outside A0 .. C8.
    [[nodiscard]] static std::string NoteName(int octave, int semitone);
    // Presses made since the start (tests, diagnostics).
    [[nodiscard]] int Presses() const { return presses_; }

  private:
    [[nodiscard]] static int IndexOf(std::string_view physical);
    [[nodiscard]] bool AnyHeld() const;
    // Mapped keys at `octave` that exist, and how many of them `shown` holds.
    [[nodiscard]] static std::pair<int, int> Coverage(int octave, const OnScreenKeyPress::KeySet& shown);

    OnScreenKeyPress& keys_;
    int octave_ = kDefaultOctave;
    int presses_ = 0;
    OnScreenKeyPress::KeySet lastView_;
};
