#pragma once
// The real piano as the app hears it: one on-screen-piano Key per note (not drawn, never
// touched) that a keyboard the app can hear (a MIDI keyboard, the PC keys) presses, holds and
// releases. The keys score against the falling bars exactly as the on-screen piano's keys do:
// they are the same Key components, fed by the hit-zone reports and the score manager.
//
// Presses and releases are collected as they arrive and applied each frame, after the physics
// steps, as the touch scan applies touches: a fresh press is a touch that began, a key still
// held in later frames a stationary one, a release a touch that ended. A press is taken only
// while the song plays (as the touch scan runs only then); a release always.
//
// Whether anything was listened to is kept per play: a press taken, or a keyboard reported
// connected while the song played. The results read it to choose their score.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class Key;

class RealPianoKeys : public engine::Component {
  public:
    static inline engine::Ref<RealPianoKeys> instance;

    // The results' line for a play that was not listened to, and for one that was but in
    // which no note earned anything.
    static constexpr const char* kNotListenedText =
        "No keyboard was connected: nothing you played was listened to.";
    static constexpr const char* kNothingHeardText =
        "Nothing you played matched the falling notes.";

    // One key per note name, set by the scene.
    std::vector<engine::Ref<Key>> keys;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // A key of the keyboard went down. False, with nothing pressed, when no song plays or no
    // key has that name. Two presses of one note (from two keyboards) hold it until both are up.
    bool Press(const std::string& noteName);
    // A key went up; false when it was not down.
    bool Release(const std::string& noteName);
    // A keyboard that plays into this scene is connected now (asked every frame); it counts as
    // listening while the song plays.
    void KeyboardConnected();
    // A new play starts: nothing of it has been heard yet.
    void NewPlay() { listened_ = false; }
    // This play was listened to.
    [[nodiscard]] bool Listened() const { return listened_; }
    [[nodiscard]] Key* KeyNamed(const std::string& noteName) const;
    [[nodiscard]] bool IsDown(const std::string& noteName) const;

  private:
    [[nodiscard]] static bool SongPlays();

    std::map<std::string, int> down_;                    // note -> presses holding it
    std::vector<std::pair<std::string, bool>> pending_;  // (note, down) since the last frame
    bool listened_ = false;
};
