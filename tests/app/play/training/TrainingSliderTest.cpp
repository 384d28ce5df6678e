// The learner's three-position slider: a release of the primary pointer anywhere on the screen
// (mouse button or lifted finger) snaps it to the top, the bottom or the middle and sets the
// nudge; a value exactly on a threshold changes nothing.
#include <gtest/gtest.h>

#include "tests/app/play/training/TrainingRig.h"

namespace training_test {
namespace {

constexpr float kDelta = 0.2f;
constexpr float kEarlierNudge = 0.123f;  // left by an earlier release

struct SnapCase {
    const char* name;
    float value;
    bool finger;  // released by lifting a finger instead of the mouse button
    float snapped;
    float nudge;
};

TEST(TrainingSliderTest, ReleaseSnapsByQuarter) {
    const SnapCase cases[] = {
        {"top quarter", 0.9f, false, 1.0f, kDelta},
        {"just above the upper threshold", 0.76f, true, 1.0f, kDelta},
        {"bottom quarter", 0.1f, false, 0.0f, -kDelta},
        {"just below the lower threshold", 0.24f, true, 0.0f, -kDelta},
        {"middle", 0.5f, false, 0.5f, 0.0f},
        {"upper middle", 0.7f, true, 0.5f, 0.0f},
        {"lower middle", 0.3f, false, 0.5f, 0.0f},
        {"on the upper threshold", 0.75f, false, 0.75f, kEarlierNudge},
        {"on the lower threshold", 0.25f, true, 0.25f, kEarlierNudge},
    };
    for (const SnapCase& c : cases) {
        TrainingRig rig(GameDiff::Easy, {}, true);
        rig.Frames();
        rig.training->training_delta = kDelta;
        rig.training->slider_delta_value = kEarlierNudge;
        rig.slider->SetValue(c.value);
        if (c.finger) {
            rig.input->PressTouch(3, {200, 300});
            rig.Frames();
            rig.input->ReleaseTouch(3);
            rig.Frames();
        } else {
            rig.Click();
        }
        EXPECT_FLOAT_EQ(rig.slider->value(), c.snapped) << c.name;
        EXPECT_FLOAT_EQ(rig.training->slider_delta_value, c.nudge) << c.name;
        EXPECT_FLOAT_EQ(rig.training->half_Of_LowerHalf, 0.25f) << c.name;
        EXPECT_FLOAT_EQ(rig.training->half_Of_UpperHalf, 0.75f) << c.name;
    }
}

TEST(TrainingSliderTest, NothingSnapsWithoutARelease) {
    TrainingRig rig(GameDiff::Easy, {}, true);
    rig.Frames();
    rig.training->training_delta = kDelta;
    rig.slider->SetValue(0.9f);
    rig.input->PressMouse(0, {10, 10});
    rig.Frames(20);  // dragging: held down, not released
    EXPECT_FLOAT_EQ(rig.slider->value(), 0.9f);
    EXPECT_FLOAT_EQ(rig.training->slider_delta_value, 0.0f);
    rig.input->ReleaseMouse(0);
    rig.Frames();
    EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
    // Once snapped it stays, through later frames and later releases.
    rig.Click();
    rig.Frames(5);
    EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(rig.training->slider_delta_value, kDelta);
}

TEST(TrainingSliderTest, ThresholdsFollowTheSliderRange) {
    TrainingRig rig(GameDiff::Easy, {}, true);
    rig.slider->maxValue = 2;
    rig.Frames();
    rig.training->training_delta = kDelta;
    const std::pair<float, float> cases[] = {{1.6f, 2.0f}, {0.4f, 0.0f}, {1.2f, 1.0f}, {1.5f, 1.5f}, {0.5f, 0.5f}};
    for (auto [value, snapped] : cases) {
        rig.slider->SetValue(value);
        rig.Click();
        EXPECT_FLOAT_EQ(rig.slider->value(), snapped) << value;
    }
    EXPECT_FLOAT_EQ(rig.training->half_Of_LowerHalf, 0.5f);
    EXPECT_FLOAT_EQ(rig.training->half_Of_UpperHalf, 1.5f);
}

}  // namespace
}  // namespace training_test
