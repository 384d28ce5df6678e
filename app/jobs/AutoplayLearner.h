#pragma once
// A scripted learner for headless plays: touches the screen like a person, putting a finger on
// a note's on-screen key when its bar enters the hit zone, keeping it still, and lifting it when
// the bar leaves. "sloppy" skips every third note and lifts the others early; "none" never
// touches.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

class NoteProperties;
class Key;

class AutoplayLearner : public engine::Component {
public:
    enum class Mode { Perfect, Sloppy, None };

    Mode mode = Mode::Perfect;
    int presses = 0;

    [[nodiscard]] static bool ParseMode(const std::string& text, Mode& out);
    // The world point a finger aims at to press the key: a black key in its middle, a white key
    // near its front end, clear of the black keys beside it.
    [[nodiscard]] static engine::Vector3 TouchPoint(const Key& key);
    // The on-screen key of a note name, or null.
    [[nodiscard]] static Key* OnScreenKey(const std::string& name);

    void Start() override;
    void OnDestroy() override;

private:
    void Enter(NoteProperties& note);
    void Exit(NoteProperties& note);
    void Lift(int finger);

    std::map<const NoteProperties*, int> fingers_;
    int notesSeen_ = 0;
    int nextFinger_ = 1;
    uint64_t enterToken_ = 0, exitToken_ = 0;
};
