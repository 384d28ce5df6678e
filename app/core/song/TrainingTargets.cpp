/*
 * Turns a note density into training targets and writes them into a catalogue entry.
 */
#include "app/core/song/TrainingTargets.h"

#include <cmath>

namespace {

constexpr double kEasyShare = 0.75;

float Round2(double v) { return static_cast<float>(std::round(v * 100) / 100); }

}  // namespace

// A density of 3.333 gives 3.33 at medium and 2.5 at easy, each rounded from the full value. A
// NaN, infinite or negative density counts as 0.
TrainingTargets TrainingTargets::ForDensity(double notesPerSecond) {
    TrainingTargets t;
    if (!std::isfinite(notesPerSecond) || notesPerSecond < 0) notesPerSecond = 0;
    t.normTilePerSecondMedium = Round2(notesPerSecond);
    t.normTilePerSecondEasy = Round2(notesPerSecond * kEasyShare);
    return t;
}

void TrainingTargets::ApplyTo(Joystick::PianoSong& entry) const {
    entry.norm_tile_per_second_easy = normTilePerSecondEasy;
    entry.norm_tile_per_second_medium = normTilePerSecondMedium;
    entry.slider_value_set_by_joystick_easy = entry.slider_value_set_by_joystick_medium = sliderBase;
    entry.training_delta = trainingDelta;
}
