#pragma once
// A scripted learner for headless plays: touches the screen like a person, one finger per key.
// When a bar enters the hit zone the finger strikes its key (lifted and put down again if it is
// already there), rests still, and lifts when no bar of that key is left in the zone; bars of
// one key that enter together get one strike. "sloppy" skips every third note and lifts early;
// "none" never touches.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    // The finger on one key and the bars of that key in the zone that it plays.
    struct KeyFinger {
        int finger = 0;  // 0: lifted
        int64_t struckInFrame = -1;
        std::vector<const NoteProperties*> bars;
    };

    void Enter(NoteProperties& note);
    void Exit(NoteProperties& note);
    void Lift(const std::string& keyName, int finger);

    std::map<std::string, KeyFinger> keys_;
    int notesSeen_ = 0;
    int nextFinger_ = 1;
    uint64_t enterToken_ = 0, exitToken_ = 0;
};
