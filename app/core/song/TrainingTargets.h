#pragma once
// The training fields of a catalogue entry worked out from the song's note density: the target
// notes per second at medium is the song's own density, at easy 75 % of it (the 75 % tempo
// step); the slider starts in its middle (0.5 = normal speed) and a nudge moves it by a tenth.
#include "app/core/session/PianoSong.h"

struct TrainingTargets {
    float normTilePerSecondEasy = 0;
    float normTilePerSecondMedium = 0;
    float sliderBase = 0.5f;
    float trainingDelta = 0.1f;

    [[nodiscard]] static TrainingTargets ForDensity(double notesPerSecond);
    void ApplyTo(Joystick::PianoSong& entry) const;
};
